# Turns the style files under assets/style/ into C++ headers, so the code and the scene and sprite
# scripts read one palette and one type scale. A change to either file re-runs the configure step.

# snake_case key -> CamelCase name
function(virel_style_name key out)
  string(REPLACE "_" ";" words ${key})
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 head)
    string(SUBSTRING ${word} 1 -1 tail)
    string(TOUPPER ${head} head)
    string(APPEND name ${head}${tail})
  endforeach()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# palette.json -> PaletteColors.h: packed 0xRRGGBB constants.
function(virel_generate_palette_header dir)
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
    virel_style_name(${key} name)
    string(SUBSTRING ${value} 1 6 hex)
    string(TOUPPER ${hex} hex)
    string(APPEND lines "inline constexpr std::uint32_t ${name} = 0x${hex};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/PaletteColors.h CONTENT "#pragma once
// Made by the build from assets/style/palette.json; edit that file.
#include <cstdint>

namespace virel::ui::palette {

${lines}
}  // namespace virel::ui::palette
")
endfunction()

# type.json -> TypeSizes.h: one font size in points per role.
function(virel_generate_type_header dir)
  set(source ${PROJECT_SOURCE_DIR}/assets/style/type.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} json)
  string(JSON count LENGTH "${json}" roles)
  set(lines "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${json}" roles ${i})
    string(JSON size GET "${json}" roles ${key} size)
    string(JSON use GET "${json}" roles ${key} for)
    if(NOT size MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "type.json: the size of ${key} is not a whole number of points: ${size}")
    endif()
    virel_style_name(${key} name)
    string(APPEND lines "// ${use}\ninline constexpr float ${name} = ${size};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/TypeSizes.h CONTENT "#pragma once
// Made by the build from assets/style/type.json; edit that file.

namespace virel::ui::type {

${lines}
}  // namespace virel::ui::type
")
endfunction()

function(virel_generate_style target)
  set(dir ${CMAKE_BINARY_DIR}/generated/platform/ui/style)
  virel_generate_palette_header(${dir})
  virel_generate_type_header(${dir})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()
