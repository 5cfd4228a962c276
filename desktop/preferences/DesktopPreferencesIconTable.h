#pragma once
// Every drawn form of the Preferences icons: the fallback drawn where no sprite ships and the glyphs
// that are always drawn, one list of pieces per icon, in the icon root's own units (see
// DesktopPreferencesIconPieces.h for the row notation). Tables by kind are indexed by the kind's value.
#include "desktop/preferences/DesktopPreferencesIconPieces.h"

namespace virel::desktop::icon_table {

using namespace icon_pieces;
using Weight = DesktopTypographyWeight;

// --- Tabs and header ---

inline constexpr IconPiece DeviceTab[] = {
    S(12, 1.5f, 2, 4), S(12, 1.5f, 2, 11), S(1.5f, 8.5f, 2, 4), S(1.5f, 8.5f, 12.5f, 4), S(6, 1.5f, 5, 7.25f),
};
// Three sliders with their knobs.
inline constexpr IconPiece AppTab[] = {
    S(13, 1.5f, 1.5f, 4),          S(13, 1.5f, 1.5f, 8),           S(13, 1.5f, 1.5f, 12),
    D(3, 5, 3.25f).Named("Knob"), D(3, 10, 7.25f).Named("Knob"), D(3, 7, 11.25f).Named("Knob"),
};
// Drawn on the 40×40 header tile: eight teeth, the ring and the hub.
inline constexpr IconPiece HeaderCog[] = {
    S(2, 4, 19, 10),      S(2, 4, 19, 26),     S(4, 2, 10, 19),     S(4, 2, 26, 19),
    S(2, 4, 13, 13, -45), S(2, 4, 25, 13, 45), S(2, 4, 13, 25, 45), S(2, 4, 25, 25, -45),
    O(14, 14, 13, 13, 1.5f), D(4, 18, 18),
};

// --- Status and update marks ---

inline constexpr IconPiece CheckCircle[] = {
    Dashed(18, 18, 3, 3, 1.6f, 12).Named("Check Circle Ring"),
    L(2, 7, 10, 13, -45).Named("Check Short"),
    L(2, 10, 14, 11, 45).Named("Check Long"),
};
inline constexpr IconPiece Refresh[] = {
    L(6.5f, 1.4f, 8.25f, 3.5f).Named("Refresh Top"),
    L(1.4f, 5.8f, 12.5f, 7.3f).Named("Refresh Right"),
    L(6.5f, 1.4f, 7.75f, 12.5f).Named("Refresh Bottom"),
    L(1.4f, 5.8f, 3.5f, 8.7f).Named("Refresh Left"),
    L(1.4f, 4.2f, 12.25f, 4.3f, -45).Named("Refresh Arrow A"),
    L(1.4f, 4.2f, 13.35f, 5.75f, 45).Named("Refresh Arrow B"),
};
inline constexpr IconPiece FirmwareHistoryCheck[] = {
    D(16, 2, 2).Named("Badge Disc"),
    L(1.5f, 5, 8.2f, 10.8f, -45).Named("Badge Check Short").In(IconInk::White),
    L(1.5f, 8, 12.2f, 9.2f, 45).Named("Badge Check Long").In(IconInk::White),
};
inline constexpr IconPiece ChevronDown[] = {
    L(1.5f, 7, 6.5f, 9.5f, 45).Named("Chevron Left"),
    L(1.5f, 7, 11.5f, 9.5f, -45).Named("Chevron Right"),
};
inline constexpr IconPiece ChevronUp[] = {
    L(1.5f, 7, 6.5f, 8.5f, -45).Named("Chevron Left"),
    L(1.5f, 7, 11.5f, 8.5f, 45).Named("Chevron Right"),
};
inline constexpr IconPiece Warning[] = {
    O(16, 16, 2, 2, 1.5f).Named("Warning Ring"),
    S(1.5f, 6, 9, 8).Named("Warning Bar"),
    D(3, 8.25f, 14.5f).Named("Warning Dot"),
};
inline constexpr IconPiece CalibrationCheck[] = {
    Dashed(16, 16, 2, 2, 1.5f, 12).Named("Check Ring"),
    L(1.5f, 5.5f, 8.5f, 11, -45),
    L(1.5f, 8, 12.5f, 9.5f, 45),
};

// --- Device Settings rows and buttons ---

inline constexpr IconPiece ConnectionAction[] = {
    S(5, 1.2f, 4, 5), S(3, 1.2f, 8, 7), S(1.2f, 3, 3, 2), S(1.2f, 3, 6, 2), L(1.2f, 12, 6, 6, -45),
};

inline constexpr IconPiece Bluetooth[] = {
    L(1.5f, 17, 10.5f, 12), L(1.5f, 8, 13, 8.5f, -45), L(1.5f, 8, 13, 15.5f, 45), L(1.5f, 7, 8, 9.5f, 45),
    L(1.5f, 7, 8, 14.5f, -45),
};
inline constexpr IconPiece AutoReconnect[] = {
    S(9, 1.5f, 7, 6),              S(1.5f, 8, 15, 6),            S(9, 1.5f, 8, 16),           S(1.5f, 8, 7, 10),
    L(1.5f, 5, 16.5f, 6.5f, -45),  L(1.5f, 5, 6.5f, 16.5f, -45),
    L(1.5f, 5, 16.5f, 6.5f, 45),   L(1.5f, 5, 6.5f, 16.5f, 45),
};
// By ToggleRowIconKind; None draws nothing.
inline constexpr IconPieceList ToggleRowIcons[] = {{}, Bluetooth, AutoReconnect};

inline constexpr IconPiece DeviceName[] = {L(2, 16, 12, 12, -135), L(2, 5, 17, 17, -135)};
inline constexpr IconPiece Model[] = {
    R(14, 14, 5, 5, 1.5f), S(6, 6, 9, 9),
    S(3, 1.5f, 2.5f, 7),   S(3, 1.5f, 18.5f, 7), S(3, 1.5f, 2.5f, 12), S(3, 1.5f, 18.5f, 12),
    S(3, 1.5f, 2.5f, 17),  S(3, 1.5f, 18.5f, 17),
};
inline constexpr IconPiece SerialNumber[] = {
    L(1.5f, 16, 8, 12, 10), L(1.5f, 16, 15, 12, 10), S(16, 1.5f, 4, 8), S(16, 1.5f, 4, 15),
};
inline constexpr IconPiece FirmwareVersion[] = {L(2, 10, 12, 7, 30), S(7, 2, 9, 11), L(2, 10, 12, 17, 30)};
inline constexpr IconPiece Manufactured[] = {
    R(16, 16, 4, 5, 1.5f), S(16, 1.5f, 4, 9), S(1.5f, 4, 8, 3), S(1.5f, 4, 15, 3),
};
inline constexpr IconPiece LastConnected[] = {O(18, 18, 3, 3, 1.5f), S(1.5f, 6, 11, 7), L(1.5f, 7, 14, 14, -45)};
inline constexpr IconPiece Regulatory[] = {O(18, 18, 3, 3, 1.5f), D(3, 10.5f, 7), S(2, 7, 11, 11)};
// By InfoRowIconKind.
inline constexpr IconPieceList InfoIcons[] = {DeviceName,   Model,         SerialNumber, FirmwareVersion,
                                              Manufactured, LastConnected, Regulatory};

// Points right after its row's action: the upper stroke leans left, the lower right.
inline constexpr IconPiece InlineChevronRight[] = {L(1.2f, 5, 7, 5, 45), L(1.2f, 5, 7, 9, -45)};
// The down chevron turned to point right.
inline constexpr IconPiece ExpandMore[] = {L(1.5f, 7, 10.5f, 7.5f, 45), L(1.5f, 7, 10.5f, 10.5f, -45)};

// A ring whose lower half is hidden by the tile's colour, and its needle.
inline constexpr IconPiece CalibrationGauge[] = {
    O(14, 14, 2, 2, 1.3f), S(18, 9, 0, 9).Named("Gauge Cover").In(IconInk::Cutout), L(1.3f, 7, 9, 9, -45),
};
inline constexpr IconPiece CalibrationAction[] = {
    S(2, 4, 5, 1), S(5, 1.2f, 3.5f, 1), L(1.2f, 8, 4.5f, 7, 22), L(1.2f, 8, 7.5f, 7, -22), S(6, 1.2f, 3, 10),
};

inline constexpr IconPiece Restart[] = {
    S(10, 2, 7, 6), S(2, 9, 16, 6), S(10, 2, 8, 15), S(5, 2, 5, 16), S(2, 5, 5, 13),
};
inline constexpr IconPiece Pair[] = {S(12, 2, 6, 11), S(2, 12, 11, 6)};
inline constexpr IconPiece Reset[] = {S(2, 11, 11, 5), D(4, 10, 18)};
// By ActionRowIconKind.
inline constexpr IconPieceList ActionIcons[] = {Restart, Pair, Reset};

inline constexpr IconPiece LedOff[] = {
    S(4, 1.2f, 5, 11), S(4, 1.2f, 5, 9), O(8, 8, 3, 1, 1.2f), L(1.2f, 14, 7, 7, -45),
};
inline constexpr IconPiece LedDim[] = {
    O(8, 8, 3, 2, 1.2f), S(4, 1.2f, 5, 11), S(1.2f, 2, 6.4f, 0), S(2, 1.2f, 0, 6.5f), S(2, 1.2f, 12, 6.5f),
};
inline constexpr IconPiece LedOn[] = {O(8, 8, 3, 2, 1.2f), S(4, 1.2f, 5, 11), D(4, 5, 4)};
// By LedChoiceIconKind; None draws nothing.
inline constexpr IconPieceList LedChoiceIcons[] = {{}, LedOff, LedDim, LedOn};

// A disc with a disc of the background's colour over it.
inline constexpr IconPiece SleepMoon[] = {D(14, 2, 3), D(14, 7, 0).Named("Cutout").In(IconInk::Cutout)};
inline constexpr IconPiece SleepClock[] = {O(12, 12, 2, 2, 1.2f), S(1.2f, 4.3f, 7.4f, 4.6f), S(4.2f, 1.2f, 7.4f, 8.1f)};

// Two strokes turned about their top-left corners into a downward point.
inline constexpr IconPiece DropdownArrow[] = {S(7, 2, 7.5f, 11.5f, -45), S(7, 2, 12.5f, 11.5f, 45)};

// --- App Preferences rows ---

inline constexpr IconPiece Bell[] = {O(11, 9, 4.5f, 4, 1.2f).Named("Bell Body"), L(12, 1.2f, 10, 14), D(3, 8.5f, 16)};
inline constexpr IconPiece Package[] = {R(14, 12, 3, 5, 1.2f).Named("Package Box"), L(13, 1.2f, 10, 8)};
inline constexpr IconPiece Sparkles[] = {L(1.3f, 14, 10, 10), L(14, 1.3f, 10, 10), D(3, 15, 3)};
inline constexpr IconPiece Megaphone[] = {L(12, 1.5f, 10, 8, -18), L(1.5f, 7, 7, 14, -15), D(4, 14, 6)};
inline constexpr IconPiece Globe[] = {
    O(16, 16, 2, 2, 1.2f).Named("Globe Ring"), L(14, 1.1f, 10, 10), L(1.1f, 14, 10, 10),
};
inline constexpr IconPiece Share[] = {
    D(4, 3, 8), D(4, 13, 4), D(4, 13, 13), L(9, 1.2f, 10, 8, -22), L(9, 1.2f, 10, 13, 24),
};
inline constexpr IconPiece Document[] = {
    R(13, 16, 4, 2, 1.2f).Named("Document Page"), L(7, 1, 10.5f, 8), L(7, 1, 10.5f, 12),
};
inline constexpr IconPiece Analytics[] = {L(3, 9, 5, 13), L(3, 13, 10, 11), L(3, 17, 15, 9)};
inline constexpr IconPiece Info[] = {O(16, 16, 2, 2, 1.2f).Named("Info Ring"), L(1.2f, 6, 10, 11), D(2.5f, 8.75f, 5)};
// By AppPreferenceIconKind. Crash has no pieces of its own: it is the warning icon.
inline constexpr IconPieceList AppPreferenceIcons[] = {Bell,  Package,  Sparkles,  Megaphone, Globe,
                                                       Share, Document, Analytics, {},        Info};

inline constexpr IconPiece ExternalLink[] = {
    R(9, 9, 2, 5, 1).Named("Link Box"),
    L(7, 1.2f, 10, 6, -45).Named("Link Arrow"),
    L(5, 1.2f, 12, 4).Named("Link Head A"),
    L(1.2f, 5, 12, 4).Named("Link Head B"),
};

inline constexpr IconPiece SocialX[] = {
    L(13, 1.35f, 8, 8, 45).Named("X Stroke A"), L(13, 1.35f, 8, 8, -45).Named("X Stroke B"),
};
inline constexpr IconPiece SocialInstagram[] = {
    R(13, 13, 1.5f, 1.5f, 1.15f).Named("Instagram Frame"),
    O(5.5f, 5.5f, 5.25f, 5.25f, 1).Named("Instagram Lens"),
    D(2, 11.5f, 3).Named("Instagram Dot"),
};
inline constexpr IconPiece SocialYouTube[] = {R(15, 10, 0.5f, 3, 1.1f).Named("YouTube Frame")};
// By VirelSocialPlatform (X, LinkedIn, Instagram, YouTube, TikTok, Discord, Bluesky).
inline constexpr IconPieceList SocialIcons[] = {SocialX, {}, SocialInstagram, SocialYouTube, {}, {}, {}};

// A social icon's text, drawn over its pieces; a null text is the platform's fallback text.
struct SocialGlyph {
    const char* text;
    float fontSize;
    Weight weight;
};
// By VirelSocialPlatform; a zero size draws no text.
inline constexpr SocialGlyph SocialGlyphs[] = {
    {nullptr, 0, Weight::Regular},           // X
    {"in", 10, Weight::Bold},                // LinkedIn
    {nullptr, 0, Weight::Regular},           // Instagram
    {"\xE2\x96\xB6", 8, Weight::Medium},     // YouTube: a play triangle
    {"\xE2\x99\xAA", 13, Weight::Bold},      // TikTok: a note
    {nullptr, 11, Weight::Bold},             // Discord
    {nullptr, 11, Weight::Bold},             // Bluesky
};

}  // namespace virel::desktop::icon_table
