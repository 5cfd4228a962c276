#pragma once
// Base of every screen component on the screen stack. The stack calls the argument-less Init on
// each showing, or Init(true) for a refresh; the text overload is where screens that take a
// message route the other two.
#include <string_view>

#include "platform/engine/Object.h"

namespace virel::minigames {

class MyScreen : public engine::Component {
    VIREL_COMPONENT("Virel.MyScreen")
public:
    virtual void Init(std::string_view specialMess);
    virtual void Init();
    virtual void Init(bool shouldRefresh);
    // A string literal would otherwise pick the bool overload.
    void Init(const char* specialMess) { Init(std::string_view(specialMess)); }

    // The screen is for internal builds only.
    bool internalApp = false;
};

}  // namespace virel::minigames
