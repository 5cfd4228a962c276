#pragma once
// The Java classes the platform itself provides (the player activity, Build facts, intents).
// Internal to the bridge: the registry brings them back after every static reset.
#include <functional>
#include <vector>

#include "platform/android/JavaBridge.h"

namespace virel::android::detail {

std::vector<JavaClassDefinition> PlatformClassDefinitions();
// The notifications plug-in's classes (AndroidNotifications.cpp).
std::vector<JavaClassDefinition> NotificationClassDefinitions();

// The activity's window and resources (AndroidWindow.cpp) and its "runOnUiThread"
// (AndroidUiThread.cpp).
std::vector<JavaClassDefinition> WindowClassDefinitions();
JavaValue ActivityWindow();
JavaValue ActivityResources();
void PostRunnableToUiThread(std::function<void()> action);

}  // namespace virel::android::detail
