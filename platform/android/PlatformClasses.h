#pragma once
// The Java classes the platform itself provides (the player activity, Build facts, intents).
// Internal to the bridge: the registry brings them back after every static reset.
#include <vector>

#include "platform/android/JavaBridge.h"

namespace virel::android::detail {

std::vector<JavaClassDefinition> PlatformClassDefinitions();
// The notifications plug-in's classes (AndroidNotifications.cpp).
std::vector<JavaClassDefinition> NotificationClassDefinitions();

}  // namespace virel::android::detail
