# Turns assets/style/palette.json into a C++ header of packed 0xRRGGBB constants, so the code and
# the scene and sprite scripts read one palette. A change to the file re-runs the configure step.
function(virel_generate_palette target)
  set(source ${PROJECT_SOURCE_DIR}/assets/style/palette.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} json)
  string(JSON count LENGTH "${json}" colors)
  set(lines "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${json}" colors ${i})
    string(JSON value GET "${json}" colors ${key})
    if(NOT value MATCHES "^#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
      message(FATAL_ERROR "palette.json: ${key} is not #RRGGBB: ${value}")
    endif()
    # snake_case key -> CamelCase name
    string(REPLACE "_" ";" words ${key})
    set(name "")
    foreach(word IN LISTS words)
      string(SUBSTRING ${word} 0 1 head)
      string(SUBSTRING ${word} 1 -1 tail)
      string(TOUPPER ${head} head)
      string(APPEND name ${head}${tail})
    endforeach()
    string(SUBSTRING ${value} 1 6 hex)
    string(TOUPPER ${hex} hex)
    string(APPEND lines "inline constexpr std::uint32_t ${name} = 0x${hex};\n")
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/generated/platform/ui/style)
  file(CONFIGURE OUTPUT ${dir}/PaletteColors.h CONTENT "#pragma once
// Made by the build from assets/style/palette.json; edit that file.
#include <cstdint>

namespace virel::ui::palette {

${lines}
}  // namespace virel::ui::palette
")
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
