#pragma once
// The app's type scale: the font size of each role text plays (ui::type::Body, ui::type::Title...).
// The sizes live in assets/style/type.json, which the scene scripts read as well; the build writes
// them into TypeSizes.h.
#include "platform/ui/style/TypeSizes.h"
