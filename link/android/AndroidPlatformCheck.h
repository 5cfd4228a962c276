#pragma once
// What the Android adapter's classes share: the platform check of every call and the hand-over of
// plug-in callbacks to the main thread.
#include <functional>
#include <string_view>

#include "platform/engine/Text.h"

namespace Kyt::AndroidSupport {

// True on Android; elsewhere logs the warning "Method is for Android platforms only" and is false.
bool RunsOnAndroidOrWarn();

using virel::engine::text::IsBlank;

// Posts the action to the main thread through the plug-in's dispatcher; an empty action is ignored.
void DispatchToPlexoMainThread(std::function<void()> action);

}  // namespace Kyt::AndroidSupport
