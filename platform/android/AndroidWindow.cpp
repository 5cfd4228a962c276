/*
 * Simulates the Java objects behind an activity's window and keeps what the app did to them in one
 * WindowWorld guarded by one mutex. The app gets the window and resources through ActivityWindow
 * and ActivityResources and reaches the decor view and insets controller from the window. Methods
 * set up with Recorded::Define take the lock, log the call and then read the scripted facts or
 * change the state. Tests go round the bridge through AndroidWindow, which sets facts and returns
 * copies, so its reads leave no trace in the call log.
 */
#include "platform/android/AndroidWindow.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/android/AndroidUiThread.h"
#include "platform/android/PlatformClasses.h"
#include "platform/engine/StaticReset.h"

namespace virel::android {
namespace {

// What the static "statusBars" answers and what "getInsets" compares its argument with; the two
// must agree.
constexpr int32_t kStatusBarsType = 1;
// Handed out by "getIdentifier" and the sole id "getDimensionPixelSize" accepts. It must not be 0,
// which stands for an unknown resource.
constexpr int32_t kStatusBarHeightId = 0x01050000;

class LayoutParams;
class View;

// The children live here and not in DecorView, so State and ViewWithTag can read them without
// going through a Java object. The window and resources are built on first request and kept, so
// repeated requests give the same object.
struct WindowWorld {
    AndroidWindowFacts facts;
    AndroidWindowState state;
    std::vector<std::shared_ptr<View>> decorChildren;
    JavaRef window;
    JavaRef resources;
};

std::recursive_mutex g_mutex;
WindowWorld g_world;

const bool g_reset = engine::StaticReset::Register([] {
    std::lock_guard lock(g_mutex);
    // Assigns in place, so g_world.state keeps its address and the references captured by a Window
    // still held elsewhere stay valid; such a window then writes into the fresh state.
    g_world = WindowWorld{};
});

// Formats one argument for the call log. Integers print as unsigned hex, so 1024 becomes 0x400 and
// -1 becomes 0xFFFFFFFF, which with its terminator fits the 16-byte buffer. A value type not
// handled here prints as "?".
std::string Describe(const JavaValue& value) {
    if (auto* i = std::get_if<int32_t>(&value)) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", static_cast<uint32_t>(*i));
        return text;
    }
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
    if (auto* r = std::get_if<JavaRef>(&value)) return *r ? (*r)->ClassName() : "null";
    if (std::holds_alternative<std::monostate>(value)) return "null";
    return "?";
}

// Records one call; the caller holds the lock.
void Record(std::string_view owner, std::string_view method, const JavaArgs& args) {
    std::string call = std::string(owner) + "." + std::string(method) + "(";
    for (size_t i = 0; i < args.Size(); ++i) call += (i ? ", " : "") + Describe(args[i]);
    call += ")";
    g_world.state.calls.push_back(std::move(call));
    // IsUiThread only reads an atomic id, so the lane's mutex is not taken while this one is held.
    if (!AndroidUiThread::IsUiThread()) ++g_world.state.callsOffUiThread;
}

// A window-layer object whose methods record themselves under the lock.
class Recorded : public JavaInstance {
public:
    Recorded(std::string className, std::string owner) : JavaInstance(std::move(className)), owner_(std::move(owner)) {}

protected:
    // Wraps a method so that locking and logging cannot be forgotten. The call is logged before
    // the body runs, so one that throws, such as "addView" with something that is not a View,
    // still shows in the log. Bodies run with the lock held and may use g_world directly.
    void Define(std::string name, Method method) {
        DefineMethod(name, [this, name, method = std::move(method)](const JavaArgs& args) {
            std::lock_guard lock(g_mutex);
            (void)g_reset;
            Record(owner_, name, args);
            return method(args);
        });
    }

private:
    std::string owner_;
};

// Derives from JavaInstance directly, so reads and writes of its fields do not appear in the call
// log.
class LayoutParams final : public JavaInstance {
public:
    LayoutParams(int32_t width, int32_t height)
        : JavaInstance("android.widget.FrameLayout$LayoutParams"), width(width), height(height) {}
    JavaValue GetField(const std::string& field) override {
        std::lock_guard lock(g_mutex);
        if (auto* f = Field(field)) return *f;
        return JavaInstance::GetField(field);
    }
    void SetField(const std::string& field, const JavaValue& value) override {
        std::lock_guard lock(g_mutex);
        auto* f = Field(field);
        if (!f) JavaInstance::SetField(field, value);
        *f = detail::FromJava<int32_t>(value, field);
    }

    int32_t width;
    int32_t height;
    int32_t gravity = -1;

private:
    // Maps a field name to its storage, or null for a name this class does not have; GetField then
    // leaves the answer to the base class.
    int32_t* Field(const std::string& field) {
        if (field == "width") return &width;
        if (field == "height") return &height;
        if (field == "gravity") return &gravity;
        return nullptr;
    }
};

// A view's own properties sit in state_, while its size and gravity stay in the layout params
// object until Snapshot merges them. A new view is not attached to anything; State lists it once
// "addView" has run.
class View final : public Recorded {
public:
    View() : Recorded("android.view.View", "View") {
        Define("setTag", [this](const JavaArgs& a) { return Set(state_.tag, a.Get<std::string>(0)); });
        Define("getTag", [this](const JavaArgs&) -> JavaValue { return state_.tag; });
        Define("setClickable", [this](const JavaArgs& a) { return Set(state_.clickable, a.Get<bool>(0)); });
        Define("setFocusable", [this](const JavaArgs& a) { return Set(state_.focusable, a.Get<bool>(0)); });
        Define("setImportantForAccessibility",
               [this](const JavaArgs& a) { return Set(state_.importantForAccessibility, a.Get<int32_t>(0)); });
        Define("setBackgroundColor", [this](const JavaArgs& a) { return Set(state_.backgroundColor, a.Get<int32_t>(0)); });
        Define("setVisibility", [this](const JavaArgs& a) { return Set(state_.visibility, a.Get<int32_t>(0)); });
        Define("getLayoutParams", [this](const JavaArgs&) -> JavaValue { return params_; });
        Define("setLayoutParams", [this](const JavaArgs& a) -> JavaValue {
            // Keeps the same object, not a copy: a later write to its "width" or "gravity" shows
            // in the next snapshot without another "setLayoutParams".
            params_ = a.Get<JavaObject>(0).Raw();
            return {};
        });
        Define("bringToFront", [this](const JavaArgs&) -> JavaValue {
            // Only counted; the order of decorChildren does not change.
            ++state_.broughtToFront;
            return {};
        });
    }

    void SetParams(JavaRef params) { params_ = std::move(params); }
    // Takes no lock, so the caller must hold g_mutex. Without layout params, width, height and
    // gravity stay 0; with params whose gravity was never set, gravity reads -1.
    AndroidDecorChildView Snapshot() const {
        AndroidDecorChildView out = state_;
        if (auto* p = dynamic_cast<LayoutParams*>(params_.get())) {
            out.width = p->width;
            out.height = p->height;
            out.gravity = p->gravity;
        }
        return out;
    }

private:
    template <class T, class V>
    static JavaValue Set(T& field, V value) {
        field = value;
        return {};
    }

    AndroidDecorChildView state_;
    JavaRef params_;
};

class Insets final : public JavaInstance {
public:
    explicit Insets(int32_t top) : JavaInstance("android.graphics.Insets"), top_(top) {}
    JavaValue GetField(const std::string& field) override {
        if (field == "top") return top_;
        if (field == "left" || field == "right" || field == "bottom") return int32_t(0);
        return JavaInstance::GetField(field);
    }

private:
    int32_t top_;
};

class WindowInsets final : public Recorded {
public:
    WindowInsets() : Recorded("android.view.WindowInsets", "WindowInsets") {
        Define("getInsets", [](const JavaArgs& a) -> JavaValue {
            // The type is checked first, so another inset type gets a top of 0 even when the
            // status bar fact is absent and the status bar type would get null. Facts are read at
            // call time, so insets the app already holds follow a later SetFacts.
            if (a.Get<int32_t>(0) != kStatusBarsType) return JavaRef(std::make_shared<Insets>(0));
            if (!g_world.facts.statusBarInsetTop) return {};
            return JavaRef(std::make_shared<Insets>(*g_world.facts.statusBarInsetTop));
        });
    }
};

class DecorView final : public Recorded {
public:
    DecorView() : Recorded("com.android.internal.policy.DecorView", "DecorView") {
        Define("getSystemUiVisibility", [](const JavaArgs&) -> JavaValue { return g_world.state.systemUiVisibility; });
        Define("setSystemUiVisibility", [](const JavaArgs& a) -> JavaValue {
            g_world.state.systemUiVisibility = a.Get<int32_t>(0);
            return {};
        });
        Define("getRootWindowInsets", [](const JavaArgs&) -> JavaValue {
            if (!g_world.facts.rootInsetsAvailable) return {};
            return JavaRef(std::make_shared<WindowInsets>());
        });
        Define("findViewWithTag", [](const JavaArgs& a) -> JavaValue {
            auto tag = a.Get<std::string>(0);
            // Children are searched in the order they were added, and the first match wins.
            for (auto& child : g_world.decorChildren)
                if (child->Snapshot().tag == tag) return JavaRef(child);
            return {};
        });
        Define("addView", [](const JavaArgs& a) -> JavaValue {
            auto view = std::dynamic_pointer_cast<View>(a.Get<JavaObject>(0).Raw());
            // Checked before anything changes, so a refused call leaves the children as they were.
            // Adding the same view twice is not refused and lists it twice.
            if (!view) throw JavaException("java.lang.IllegalArgumentException", "addView needs a View");
            if (a.Size() > 1) view->SetParams(a.Get<JavaObject>(1).Raw());
            g_world.decorChildren.push_back(std::move(view));
            return {};
        });
    }
};

class InsetsController final : public Recorded {
public:
    InsetsController() : Recorded("android.view.WindowInsetsController", "InsetsController") {
        Define("setSystemBarsAppearance", [](const JavaArgs& a) -> JavaValue {
            int32_t appearance = a.Get<int32_t>(0);
            int32_t mask = a.Get<int32_t>(1);
            auto& s = g_world.state;
            // Only bits inside the mask change. From unset, appearance 0x8 with mask 0x18 gives
            // 0x8; then 0x10 with mask 0x10 keeps the 0x8 and gives 0x18. The recorded mask is
            // 0x18 after both calls.
            s.systemBarsAppearance = (s.systemBarsAppearance.value_or(0) & ~mask) | (appearance & mask);
            s.systemBarsAppearanceMask = s.systemBarsAppearanceMask.value_or(0) | mask;
            return {};
        });
    }
};

class Window final : public Recorded {
public:
    Window() : Recorded("android.view.Window", "Window") {
        auto& s = g_world.state;
        Define("addFlags", [&s](const JavaArgs& a) -> JavaValue {
            s.flags |= a.Get<int32_t>(0);
            return {};
        });
        Define("clearFlags", [&s](const JavaArgs& a) -> JavaValue {
            // Clears just the bits given: flags 0x500 with argument 0x400 leave 0x100.
            s.flags &= ~a.Get<int32_t>(0);
            return {};
        });
        Define("setStatusBarColor", [&s](const JavaArgs& a) -> JavaValue {
            s.statusBarColor = a.Get<int32_t>(0);
            return {};
        });
        Define("setNavigationBarColor", [&s](const JavaArgs& a) -> JavaValue {
            s.navigationBarColor = a.Get<int32_t>(0);
            return {};
        });
        Define("setStatusBarContrastEnforced", [&s](const JavaArgs& a) -> JavaValue {
            s.statusBarContrastEnforced = a.Get<bool>(0);
            return {};
        });
        Define("setNavigationBarContrastEnforced", [&s](const JavaArgs& a) -> JavaValue {
            s.navigationBarContrastEnforced = a.Get<bool>(0);
            return {};
        });
        Define("getDecorView", [this](const JavaArgs&) -> JavaValue {
            if (!g_world.facts.decorViewAvailable) return {};
            // Built once and kept, so the app sees the same decor view each time. Turning the fact
            // off answers null but does not discard it, and turning it on again brings the same
            // object back.
            if (!decor_) decor_ = std::make_shared<DecorView>();
            return decor_;
        });
        Define("getInsetsController", [this](const JavaArgs&) -> JavaValue {
            if (!g_world.facts.insetsControllerAvailable) return {};
            if (!controller_) controller_ = std::make_shared<InsetsController>();
            return controller_;
        });
    }

private:
    JavaRef decor_;
    JavaRef controller_;
};

class Resources final : public Recorded {
public:
    Resources() : Recorded("android.content.res.Resources", "Resources") {
        Define("getIdentifier", [](const JavaArgs& a) -> JavaValue {
            // All three names must match and the scripted height must be above 0; otherwise the
            // answer is 0.
            bool known = a.Get<std::string>(0) == "status_bar_height" && a.Get<std::string>(1) == "dimen" &&
                         a.Get<std::string>(2) == "android" && g_world.facts.statusBarHeightResource > 0;
            return known ? kStatusBarHeightId : int32_t(0);
        });
        Define("getDimensionPixelSize", [](const JavaArgs& a) -> JavaValue {
            // The height is tested again because the facts may have changed since the app fetched
            // the id.
            if (a.Get<int32_t>(0) != kStatusBarHeightId || g_world.facts.statusBarHeightResource <= 0)
                throw JavaException("android.content.res.Resources$NotFoundException", "no such dimension");
            return int32_t(g_world.facts.statusBarHeightResource);
        });
    }
};

}  // namespace

namespace detail {

std::vector<JavaClassDefinition> WindowClassDefinitions() {
    std::vector<JavaClassDefinition> out;

    JavaClassDefinition type;
    type.name = "android.view.WindowInsets$Type";
    type.staticMethods["statusBars"] = [](const JavaArgs&) -> JavaValue { return kStatusBarsType; };
    out.push_back(std::move(type));

    JavaClassDefinition view;
    view.name = "android.view.View";
    view.construct = [](const JavaArgs& args) -> JavaRef {
        // A refused construction throws before the lock and the log, so it is not recorded. The
        // context is only logged; the view does not keep it.
        if (args.Size() < 1 || args.IsNull(0))
            throw JavaException("java.lang.NullPointerException", "a View needs a context");
        std::lock_guard lock(g_mutex);
        // Recorded by hand because Define covers calls on an object that already exists, and here
        // there is none yet.
        Record("View", "<init>", args);
        return std::make_shared<View>();
    };
    out.push_back(std::move(view));

    JavaClassDefinition params;
    params.name = "android.widget.FrameLayout$LayoutParams";
    params.construct = [](const JavaArgs& args) -> JavaRef {
        return std::make_shared<LayoutParams>(args.Get<int32_t>(0), args.Get<int32_t>(1));
    };
    out.push_back(std::move(params));
    return out;
}

JavaValue ActivityWindow() {
    std::lock_guard lock(g_mutex);
    if (!g_world.facts.windowAvailable) return {};
    // The constructor takes a reference to g_world.state, so the window must be built under the
    // lock held here.
    if (!g_world.window) g_world.window = std::make_shared<Window>();
    return g_world.window;
}

JavaValue ActivityResources() {
    std::lock_guard lock(g_mutex);
    if (!g_world.resources) g_world.resources = std::make_shared<Resources>();
    return g_world.resources;
}

}  // namespace detail

// Replaces the current flags and system UI visibility with the initial ones, so anything the app
// had set there is lost; call it before the app runs. Colours, children and the call log stay.
void AndroidWindow::SetFacts(AndroidWindowFacts facts) {
    std::lock_guard lock(g_mutex);
    g_world.state.flags = facts.initialFlags;
    g_world.state.systemUiVisibility = facts.initialSystemUiVisibility;
    g_world.facts = std::move(facts);
}

AndroidWindowFacts AndroidWindow::Facts() {
    std::lock_guard lock(g_mutex);
    return g_world.facts;
}

AndroidWindowState AndroidWindow::State() {
    std::lock_guard lock(g_mutex);
    AndroidWindowState out = g_world.state;
    // The stored state's own decorChildren stays empty; the list is built in the copy, so each
    // result shows the views as they are now.
    for (auto& child : g_world.decorChildren) out.decorChildren.push_back(child->Snapshot());
    return out;
}

std::optional<AndroidDecorChildView> AndroidWindow::ViewWithTag(std::string_view tag) {
    std::lock_guard lock(g_mutex);
    // Compares snapshots, so the caller gets a copy that does not follow later changes. Unlike
    // "findViewWithTag", this adds nothing to the call log.
    for (auto& child : g_world.decorChildren)
        if (auto snapshot = child->Snapshot(); snapshot.tag == tag) return snapshot;
    return std::nullopt;
}

// Empties the log and its thread counter together and leaves flags, colours and children alone, so
// a test can look at just the calls that follow.
void AndroidWindow::ClearCalls() {
    std::lock_guard lock(g_mutex);
    g_world.state.calls.clear();
    g_world.state.callsOffUiThread = 0;
}

}  // namespace virel::android
