/*
 * Calls by name run through tables of C++ functions: arguments are packed into JavaValue variants,
 * the method name picks a function, and its result goes back to the caller for conversion.
 * JavaClass handles take their definition from one registry behind a mutex, which loads the
 * platform's classes on first use and is emptied by the static reset. In the other direction a
 * JavaProxy hands out a shared Core, which may outlive it and stops forwarding once the proxy is
 * gone. Calls through an empty handle end in a JavaException.
 */
#include "platform/android/JavaBridge.h"

#include <map>

#include "platform/android/PlatformClasses.h"
#include "platform/engine/StaticReset.h"

namespace virel::android {

// ---- values ----

bool JavaArgs::IsNull(size_t i) const {
    // An index past the end counts as null here, whereas Get throws for it.
    return i >= values_.size() || std::holds_alternative<std::monostate>(values_[i]);
}

namespace detail {
JavaValue ToJava(bool v) { return v; }
JavaValue ToJava(int32_t v) { return v; }
JavaValue ToJava(int64_t v) { return v; }
JavaValue ToJava(float v) { return v; }
JavaValue ToJava(double v) { return v; }
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and beats the one to std::string.
JavaValue ToJava(const char* v) { return v ? JavaValue(std::string(v)) : JavaValue(); }
JavaValue ToJava(std::string v) { return v; }
JavaValue ToJava(std::string_view v) { return std::string(v); }
JavaValue ToJava(JavaBytes v) { return std::make_shared<JavaBytes>(std::move(v)); }
// An empty pointer becomes monostate, so that null has a single form; IsNull and FromJava test for
// that form.
JavaValue ToJava(JavaByteArray v) { return v ? JavaValue(std::move(v)) : JavaValue(); }
JavaValue ToJava(JavaStrings v) { return v; }
JavaValue ToJava(std::nullptr_t) { return {}; }
JavaValue ToJava(const JavaObject& v) { return v ? JavaValue(v.Raw()) : JavaValue(); }
// Java gets the Core, not the proxy itself, so the reference says nothing about the proxy's
// lifetime.
JavaValue ToJava(const JavaProxy& v) { return v.JavaReference(); }
JavaValue ToJava(const JavaProxy* v) { return v ? JavaValue(v->JavaReference()) : JavaValue(); }
JavaValue ToJava(JavaRef v) { return v ? JavaValue(std::move(v)) : JavaValue(); }

namespace {
const char* TypeName(const JavaValue& value) {
    // The numbers are the positions of the alternatives in JavaValue; reordering or inserting one
    // there means changing this switch as well.
    switch (value.index()) {
        case 0: return "null";
        case 1: return "boolean";
        case 2: return "int";
        case 3: return "long";
        case 4: return "float";
        case 5: return "double";
        case 6: return "String";
        case 7: return "byte[]";
        case 8: return "String[]";
        default: return "object";
    }
}
}  // namespace

// Primitives are not widened: Get<int64_t>(0) on an int argument arrives here and reads "argument
// 0: a int is not the primitive asked for".
void ThrowTypeMismatch(const std::string& what, const JavaValue& value, const char* wanted) {
    throw JavaException("java.lang.IllegalArgumentException",
                        what + ": a " + TypeName(value) + " is not the " + wanted + " asked for");
}
}  // namespace detail

// ---- instances and proxies ----

JavaValue JavaInstance::Invoke(const std::string& method, const JavaArgs& args) {
    auto found = methods_.find(method);
    if (found == methods_.end()) throw JavaException("java.lang.NoSuchMethodError", className_ + "." + method);
    return found->second(args);
}

JavaValue JavaInstance::GetField(const std::string& field) {
    // The base class has no fields; a subclass that has some overrides this and SetField.
    throw JavaException("java.lang.NoSuchFieldError", className_ + "." + field);
}

void JavaInstance::SetField(const std::string& field, const JavaValue&) {
    throw JavaException("java.lang.NoSuchFieldError", className_ + "." + field);
}

// What the Java side holds of a proxy: forwards calls while the proxy lives.
class JavaProxy::Core final : public JavaInstance {
public:
    explicit Core(std::string interfaceName) : JavaInstance(std::move(interfaceName)) {}

    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        // Held for the whole callback, not just the lookup; this is what serialises the calls into
        // one proxy.
        std::lock_guard lock(mutex_);
        // Tested before the lookup, so after Detach even an unknown method name gives null instead
        // of NoSuchMethodError.
        if (!alive_) return {};
        auto found = callbacks_.find(method);
        if (found == callbacks_.end())
            throw JavaException("java.lang.NoSuchMethodError", ClassName() + "." + method);
        return found->second(args);
    }
    // Takes no lock, so all binding has to be finished before the reference is handed to another
    // thread.
    void Bind(std::string method, Method callback) { callbacks_[std::move(method)] = std::move(callback); }
    void Detach() {
        // Waits for a callback that is running on another thread; on the callback's own thread the
        // recursive mutex lets it through.
        std::lock_guard lock(mutex_);
        alive_ = false;
        callbacks_.clear();
    }

private:
    // Recursive: a callback may call into its own proxy (or destroy it) on the same thread.
    std::recursive_mutex mutex_;
    bool alive_ = true;
    std::unordered_map<std::string, Method> callbacks_;
};

JavaProxy::JavaProxy(std::string interfaceName) : core_(std::make_shared<Core>(std::move(interfaceName))) {}

JavaProxy::~JavaProxy() { core_->Detach(); }

const std::string& JavaProxy::InterfaceName() const { return core_->ClassName(); }

JavaRef JavaProxy::JavaReference() const { return core_; }

void JavaProxy::BindCallback(std::string method, JavaInstance::Method callback) {
    core_->Bind(std::move(method), std::move(callback));
}

// ---- handles ----

JavaValue JavaObject::InvokeRaw(std::string_view method, const JavaArgs& args) const {
    return Target(method)->Invoke(std::string(method), args);
}

const JavaRef& JavaObject::Target(std::string_view member) const {
    // The member name is there for the message only, for example "call of getElapsedTime on null".
    if (!ref_) throw JavaException("java.lang.NullPointerException", "call of " + std::string(member) + " on null");
    return ref_;
}

JavaObject JavaObject::Construct(std::string_view className, const JavaArgs& args) {
    return JavaClass(className).Instantiate(args);
}

// The handle shares ownership of the definition it found. Replacing or unregistering the class, or
// a static reset, leaves existing handles on the old definition.
JavaClass::JavaClass(std::string_view name) : definition_(JavaClassRegistry::Find(name)) {
    if (!definition_) throw JavaException("java.lang.ClassNotFoundException", std::string(name));
}

std::string JavaClass::Name() const { return definition_ ? definition_->name : std::string(); }

const JavaClassDefinition& JavaClass::Definition(std::string_view member) const {
    // Reached after Dispose and also by a default-constructed handle.
    if (!definition_)
        throw JavaException("java.lang.NullPointerException", "static " + std::string(member) + " on a released class");
    return *definition_;
}

JavaValue JavaClass::InvokeStaticRaw(std::string_view method, const JavaArgs& args) const {
    const auto& definition = Definition(method);
    auto found = definition.staticMethods.find(std::string(method));
    if (found == definition.staticMethods.end())
        throw JavaException("java.lang.NoSuchMethodError", definition.name + "." + std::string(method));
    // Runs without the registry lock, so a static method may itself look up or register classes.
    return found->second(args);
}

JavaObject JavaClass::Instantiate(const JavaArgs& args) const {
    const auto& definition = Definition("<init>");
    if (!definition.construct) throw JavaException("java.lang.InstantiationException", definition.name);
    // A constructor function that returns null yields an empty JavaObject, not an exception.
    return JavaObject(definition.construct(args));
}

JavaValue JavaClass::GetStaticRaw(std::string_view field) const {
    const auto& definition = Definition(field);
    auto found = definition.staticFields.find(std::string(field));
    if (found == definition.staticFields.end())
        throw JavaException("java.lang.NoSuchFieldError", definition.name + "." + std::string(field));
    // A static field is stored as a function and evaluated on each read, so two reads may differ.
    return found->second();
}

// ---- registry ----

namespace {

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<const JavaClassDefinition>, std::less<>> classes;
    bool platformClassesRegistered = false;
};

Registry& TheRegistry() {
    // Built on first use, so other static initialisers can already register or look up classes.
    static Registry registry;
    return registry;
}

// The reset clears the flag together with the classes; if it stayed set, the platform's classes
// would not be loaded again.
const bool g_reset = engine::StaticReset::Register([] {
    std::lock_guard lock(TheRegistry().mutex);
    TheRegistry().classes.clear();
    TheRegistry().platformClassesRegistered = false;
});

// The platform's classes come back on the first lookup after a reset.
void EnsurePlatformClasses(Registry& registry) {
    (void)g_reset;
    if (registry.platformClassesRegistered) return;
    registry.platformClassesRegistered = true;
    // The caller holds the registry mutex, which is not recursive, so PlatformClassDefinitions
    // must not call back into JavaClassRegistry.
    for (auto& definition : detail::PlatformClassDefinitions()) {
        // Copied first, because the right side of the assignment is evaluated before the key and
        // moves the definition away.
        std::string name = definition.name;
        registry.classes[name] = std::make_shared<const JavaClassDefinition>(std::move(definition));
    }
}

}  // namespace

void JavaClassRegistry::Register(JavaClassDefinition definition) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Loading the platform's classes first lets this registration replace one of them; loaded
    // later, they would overwrite it.
    EnsurePlatformClasses(registry);
    std::string name = definition.name;
    registry.classes[name] = std::make_shared<const JavaClassDefinition>(std::move(definition));
}

void JavaClassRegistry::Unregister(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Needed here too: a platform class removed before the load would come back with it. An
    // unknown name is ignored.
    EnsurePlatformClasses(registry);
    if (auto found = registry.classes.find(name); found != registry.classes.end()) registry.classes.erase(found);
}

std::shared_ptr<const JavaClassDefinition> JavaClassRegistry::Find(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    EnsurePlatformClasses(registry);
    auto found = registry.classes.find(name);
    // Returns a shared owner, so the caller can go on using the definition after the lock is
    // released.
    return found == registry.classes.end() ? nullptr : found->second;
}

}  // namespace virel::android
