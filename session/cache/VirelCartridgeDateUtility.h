#pragma once
// Cartridge date rules: the stored form of a date, tolerant parsing of what devices and older
// stores hold, the best-by date, and the window of the bounded 2026 first-use correction.
#include <string>
#include <string_view>

#include "platform/engine/WallClock.h"

namespace virel::session {

class VirelCartridgeDateUtility {
public:
    static constexpr std::string_view StorageFormat = "yyyy-MM-dd";
    static constexpr int BestByMonths = 3;
    static constexpr std::string_view Temporary2026CorrectionStart = "2026-03-01";
    static constexpr std::string_view Temporary2026CorrectionEnd = "2026-09-29";

    static std::string FormatStorageDate(engine::DateTime date);
    // False (and a zero date) for blank text. Trims white space, then trailing NULs, and tries the
    // exact stored form, then the general date forms; the result is the date part.
    static bool TryParseStoredDate(std::string_view rawDate, engine::DateTime& date);
    // First use plus three calendar months, the day clamped to the end of that month.
    static bool TryGetBestByDate(std::string_view firstUseDate, engine::DateTime& bestByDate);
    static bool IsInsideTemporary2026CorrectionWindow(engine::DateTime date);
    static bool IsTemporary2026FirstUseCorrectionCandidate(std::string_view fillDate, std::string_view firstUseDate,
                                                          engine::DateTime correctionDate);
};

}  // namespace virel::session
