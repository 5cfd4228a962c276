/*
 * Turns date text into a calendar day and builds two answers on it: a cartridge's best-by day, and
 * whether its dates qualify for the 2026 correction. Parsing goes from strict to lenient and the
 * first reader that accepts the text wins, so the stored form needs no guessing. Both answers go
 * through TryParseStoredDate, so a change to the accepted forms reaches them too.
 */
#include "session/cache/VirelCartridgeDateUtility.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "platform/engine/Text.h"

namespace virel::session {
namespace {
using engine::DateTime;

// The cast is needed because std::isspace is undefined for negative values, which bytes above 0x7F
// have where char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Cleaned(std::string_view raw) {
    std::string text = engine::text::Trim(raw);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// Impossible dates such as 2026-02-30 give false and leave out untouched. The month is checked
// before DaysInMonth is asked about it.
bool MakeDate(int year, int month, int day, DateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    if (day > DateTime::DaysInMonth(year, month)) return false;
    out = DateTime(year, month, day);
    return true;
}

// Exactly "yyyy-MM-dd".
bool TryParseExact(std::string_view text, DateTime& out) {
    // Length and dashes come first, so the fixed positions below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(text[i])) return false;
    const auto number = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    return MakeDate(number(0, 4), number(5, 2), number(8, 2), out);
}

// Three numeric groups separated by one kind of '-', '/' or '.': year first ("2026-6-1",
// "2026/06/01") or month first as the invariant culture writes it ("6/1/2026").
bool TryParseNumericDate(std::string_view text, DateTime& out) {
    std::vector<std::string> groups(1);
    char separator = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            // The limit also stops a time glued to the year: "6/1/2026 10:30" without its space is
            // "6/1/202610:30" and fails at the fifth digit of the last group.
            if (groups.back().size() >= 4) return false;
            groups.back().push_back(c);
        } else if ((c == '-' || c == '/' || c == '.') && (!separator || c == separator)) {
            if (groups.back().empty() || groups.size() == 3) return false;
            separator = c;
            groups.emplace_back();
        } else {
            return false;
        }
    }
    if (groups.size() != 3 || groups[2].empty()) return false;
    int a = 0, b = 0, c = 0;
    if (!engine::text::TryParseInt(groups[0], a) || !engine::text::TryParseInt(groups[1], b) ||
        !engine::text::TryParseInt(groups[2], c))
        return false;
    // The four-digit group decides the order: "2026-6-1" is year, month, day, while "6/1/2026"
    // gives c = 2026, a = 6, b = 1. Without a four-digit year, as in "6/1/26", the text is
    // refused.
    if (groups[0].size() == 4) return MakeDate(a, b, c, out);
    if (groups[2].size() == 4) return MakeDate(c, a, b, out);
    return false;
}

// ISO forms with an optional time of day, then the numeric forms with white space allowed
// anywhere, then the numeric date before a time of day ("6/1/2026 10:30").
bool TryParseGeneral(std::string_view text, DateTime& out) {
    DateTime parsed;
    if (DateTime::TryParse(text, parsed)) {
        out = parsed.Date();
        return true;
    }
    std::string compact;
    for (char c : text)
        if (!IsSpace(c)) compact.push_back(c);
    if (TryParseNumericDate(compact, out)) return true;
    const size_t space = text.find_first_of(" \t");
    if (space == std::string_view::npos) return false;
    // The time is tested by attaching it to an arbitrary day; only its validity counts, and the
    // date comes from the part before the space.
    DateTime time;
    const std::string rest = engine::text::Trim(text.substr(space));
    if (!DateTime::TryParse("2000-01-01T" + rest, time)) return false;
    return TryParseNumericDate(text.substr(0, space), out);
}

// Repeats the day the header holds as text in Temporary2026CorrectionStart. Nothing here links the
// two, so they have to change together; the same goes for WindowEnd.
DateTime WindowStart() {
    static const DateTime start(2026, 3, 1);
    return start;
}
DateTime WindowEnd() {
    static const DateTime end(2026, 9, 29);
    return end;
}

}  // namespace

std::string VirelCartridgeDateUtility::FormatStorageDate(DateTime date) { return date.Date().ToString(StorageFormat); }

bool VirelCartridgeDateUtility::TryParseStoredDate(std::string_view rawDate, DateTime& date) {
    date = DateTime();
    const std::string text = Cleaned(rawDate);
    if (text.empty()) return false;
    DateTime parsed;
    if (TryParseExact(text, parsed) || TryParseGeneral(text, parsed)) {
        date = parsed.Date();
        return true;
    }
    return false;
}

bool VirelCartridgeDateUtility::TryGetBestByDate(std::string_view firstUseDate, DateTime& bestByDate) {
    bestByDate = DateTime();
    DateTime firstUse;
    if (!TryParseStoredDate(firstUseDate, firstUse)) return false;
    // 2026-06-15 gives 2026-09-15. A first use so late in the calendar that the sum can't be
    // represented counts as having no best-by date.
    try {
        bestByDate = firstUse.AddMonths(BestByMonths);
    } catch (const std::out_of_range&) {
        return false;
    }
    return true;
}

bool VirelCartridgeDateUtility::IsInsideTemporary2026CorrectionWindow(DateTime date) {
    // The time of day is dropped so that the last day counts whole: 2026-09-29 18:00 is still
    // inside.
    const DateTime day = date.Date();
    return day >= WindowStart() && day <= WindowEnd();
}

bool VirelCartridgeDateUtility::IsTemporary2026FirstUseCorrectionCandidate(std::string_view fillDate,
                                                                          std::string_view firstUseDate,
                                                                          DateTime correctionDate) {
    // No correction before the window is over: on 2026-09-29 this returns false, from 2026-09-30
    // on the two stored dates decide.
    if (correctionDate.Date() <= WindowEnd()) return false;
    DateTime fill, firstUse;
    if (!TryParseStoredDate(fillDate, fill) || !TryParseStoredDate(firstUseDate, firstUse)) return false;
    return IsInsideTemporary2026CorrectionWindow(fill) && IsInsideTemporary2026CorrectionWindow(firstUse);
}

}  // namespace virel::session
