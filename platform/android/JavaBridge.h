#pragma once
// The Java bridge: handles to Java classes and objects, calls by method name with typed arguments
// and results, static fields, and proxies through which the Java side calls back into C++ objects
// by method name. There is no Java VM on this machine: every Java class is implemented in C++ and
// registered by name in the JavaClassRegistry (the platform's own classes, the simulated BLE
// plug-in, test doubles).
//
//   JavaClass plugin("com.example.Plugin");
//   JavaObject instance = plugin.CallStatic<JavaObject>("getInstance");
//   double t = instance.Call<double>("getElapsedTime");
//
// Java exceptions reach the caller as JavaException. Calls may come from any thread; the classes
// behind them decide what they allow.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace virel::android {

class JavaInstance;
using JavaRef = std::shared_ptr<JavaInstance>;
// Java byte[] is signed. A Java array is a reference: JavaByteArray is the array itself, which its
// owner may change after a call; JavaBytes is a copy of its contents.
using JavaBytes = std::vector<int8_t>;
using JavaByteArray = std::shared_ptr<JavaBytes>;
using JavaStrings = std::vector<std::string>;

// One Java value: null (also void), boolean, int, long, float, double, String, byte[], String[] or
// an object reference.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaByteArray,
                               JavaStrings, JavaRef>;

// A Java exception: its Java class name ("java.lang.IllegalStateException") and its message.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(message), javaClass_(std::move(javaClass)) {}
    const std::string& JavaClassName() const { return javaClass_; }
    std::string Message() const { return what(); }

private:
    std::string javaClass_;
};

class JavaObject;

// The arguments of one call, as the receiving side sees them.
class JavaArgs {
public:
    JavaArgs() = default;
    explicit JavaArgs(std::vector<JavaValue> values) : values_(std::move(values)) {}
    size_t Size() const { return values_.size(); }
    bool IsNull(size_t i) const;
    const JavaValue& operator[](size_t i) const { return values_.at(i); }
    // The argument as T. A null reference (String, arrays, objects) gives the empty value; a missing
    // argument or another type throws JavaException (java.lang.IllegalArgumentException).
    template <class T>
    T Get(size_t i) const;

private:
    std::vector<JavaValue> values_;
};

// A Java object implemented in C++: methods are looked up by name.
class JavaInstance {
public:
    using Method = std::function<JavaValue(const JavaArgs&)>;

    explicit JavaInstance(std::string className) : className_(std::move(className)) {}
    virtual ~JavaInstance() = default;
    JavaInstance(const JavaInstance&) = delete;
    JavaInstance& operator=(const JavaInstance&) = delete;

    const std::string& ClassName() const { return className_; }
    // Calls a method by name; an unknown name throws java.lang.NoSuchMethodError.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);
    virtual JavaValue GetField(const std::string& field);
    // Writes a public field; a class without writable fields throws java.lang.NoSuchFieldError.
    virtual void SetField(const std::string& field, const JavaValue& value);

protected:
    // Defines a method; call from the constructor only (the table is read without a lock).
    void DefineMethod(std::string name, Method method) { methods_[std::move(name)] = std::move(method); }

private:
    std::string className_;
    std::unordered_map<std::string, Method> methods_;
};

// An engine-side object that implements a Java interface, so that the Java side can call its
// methods by name. Passing a proxy to Java hands over a reference that outlives nothing: once the
// proxy is destroyed, calls through that reference do nothing and return null. Calls into one
// proxy are serialised.
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName);
    virtual ~JavaProxy();
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    const std::string& InterfaceName() const;
    // The reference the Java side holds.
    JavaRef JavaReference() const;

protected:
    // Binds a callback by method name; call from the constructor only.
    void BindCallback(std::string method, JavaInstance::Method callback);

private:
    class Core;
    std::shared_ptr<Core> core_;
};

namespace detail {
JavaValue ToJava(bool v);
JavaValue ToJava(int32_t v);
JavaValue ToJava(int64_t v);
JavaValue ToJava(float v);
JavaValue ToJava(double v);
JavaValue ToJava(const char* v);
JavaValue ToJava(std::string v);
JavaValue ToJava(std::string_view v);
// A new array with these contents.
JavaValue ToJava(JavaBytes v);
JavaValue ToJava(JavaByteArray v);
JavaValue ToJava(JavaStrings v);
JavaValue ToJava(std::nullptr_t);
JavaValue ToJava(const JavaObject& v);
JavaValue ToJava(const JavaProxy& v);
JavaValue ToJava(const JavaProxy* v);
JavaValue ToJava(JavaRef v);

template <class... A>
JavaArgs Pack(A&&... args) {
    std::vector<JavaValue> values;
    values.reserve(sizeof...(A));
    (values.push_back(ToJava(std::forward<A>(args))), ...);
    return JavaArgs(std::move(values));
}

// Converts a result or an argument to T; what names the member for the error text.
template <class T>
T FromJava(const JavaValue& value, const std::string& what);
}  // namespace detail

// A handle of a Java object; empty for null.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(JavaRef ref) : ref_(std::move(ref)) {}
    // Constructs a new object of the registered class with these constructor arguments.
    template <class... A>
    static JavaObject New(std::string_view className, A&&... args) {
        return Construct(className, detail::Pack(std::forward<A>(args)...));
    }

    template <class R = void, class... A>
    R Call(std::string_view method, A&&... args) const {
        return detail::FromJava<R>(InvokeRaw(method, detail::Pack(std::forward<A>(args)...)), std::string(method));
    }
    template <class R>
    R Get(std::string_view field) const {
        return detail::FromJava<R>(Target(field)->GetField(std::string(field)), std::string(field));
    }

    template <class V>
    void Set(std::string_view field, V&& value) const {
        Target(field)->SetField(std::string(field), detail::ToJava(std::forward<V>(value)));
    }

    explicit operator bool() const { return ref_ != nullptr; }
    const JavaRef& Raw() const { return ref_; }
    std::string ClassName() const { return ref_ ? ref_->ClassName() : std::string(); }
    // Releases the reference.
    void Dispose() { ref_.reset(); }

    JavaValue InvokeRaw(std::string_view method, const JavaArgs& args) const;

private:
    static JavaObject Construct(std::string_view className, const JavaArgs& args);
    const JavaRef& Target(std::string_view member) const;
    JavaRef ref_;
};

// A registered Java class: constructor, static methods, static fields.
struct JavaClassDefinition {
    std::string name;
    bool isInterface = false;
    std::function<JavaRef(const JavaArgs&)> construct;  // empty: no public constructor
    std::unordered_map<std::string, JavaInstance::Method> staticMethods;
    std::unordered_map<std::string, std::function<JavaValue()>> staticFields;
};

// A handle of a Java class. Looking up a class that is not registered throws
// java.lang.ClassNotFoundException.
class JavaClass {
public:
    JavaClass() = default;
    explicit JavaClass(std::string_view name);

    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) const {
        return detail::FromJava<R>(InvokeStaticRaw(method, detail::Pack(std::forward<A>(args)...)),
                                   std::string(method));
    }
    template <class R>
    R GetStatic(std::string_view field) const {
        return detail::FromJava<R>(GetStaticRaw(field), std::string(field));
    }

    // A new object of this class.
    template <class... A>
    JavaObject New(A&&... args) const {
        return Instantiate(detail::Pack(std::forward<A>(args)...));
    }

    explicit operator bool() const { return definition_ != nullptr; }
    std::string Name() const;
    void Dispose() { definition_.reset(); }

    JavaValue InvokeStaticRaw(std::string_view method, const JavaArgs& args) const;
    JavaValue GetStaticRaw(std::string_view field) const;
    JavaObject Instantiate(const JavaArgs& args) const;

private:
    const JavaClassDefinition& Definition(std::string_view member) const;
    std::shared_ptr<const JavaClassDefinition> definition_;
};

// The Java classes that exist. The platform's own classes are always there; other registrations
// are forgotten by the static reset between tests.
class JavaClassRegistry {
public:
    // Replaces a class of the same name.
    static void Register(JavaClassDefinition definition);
    static void Unregister(std::string_view name);
    static std::shared_ptr<const JavaClassDefinition> Find(std::string_view name);
    static bool Contains(std::string_view name) { return Find(name) != nullptr; }
};

// ---- templates ----

template <class T>
T JavaArgs::Get(size_t i) const {
    if (i >= values_.size())
        throw JavaException("java.lang.IllegalArgumentException", "missing argument " + std::to_string(i));
    return detail::FromJava<T>(values_[i], "argument " + std::to_string(i));
}

namespace detail {
[[noreturn]] void ThrowTypeMismatch(const std::string& what, const JavaValue& value, const char* wanted);

template <class T>
T FromJava(const JavaValue& value, const std::string& what) {
    if constexpr (std::is_void_v<T>) {
        (void)value;
        (void)what;
    } else if constexpr (std::is_same_v<T, JavaValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, JavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return JavaObject();
        if (auto* ref = std::get_if<JavaRef>(&value)) return JavaObject(*ref);
        ThrowTypeMismatch(what, value, "object");
    } else if constexpr (std::is_same_v<T, JavaBytes>) {
        // A copy of the array's contents as they are now; null reads as empty.
        if (std::holds_alternative<std::monostate>(value)) return T{};
        if (auto* v = std::get_if<JavaByteArray>(&value)) return *v ? **v : T{};
        ThrowTypeMismatch(what, value, "byte[]");
    } else if constexpr (std::is_same_v<T, JavaByteArray>) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;
        if (auto* v = std::get_if<JavaByteArray>(&value)) return *v;
        ThrowTypeMismatch(what, value, "byte[]");
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JavaStrings>) {
        // Reference types: null reads as the empty value.
        if (std::holds_alternative<std::monostate>(value)) return T{};
        if (auto* v = std::get_if<T>(&value)) return *v;
        ThrowTypeMismatch(what, value, "reference");
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                         std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (auto* v = std::get_if<T>(&value)) return *v;
        ThrowTypeMismatch(what, value, "primitive");
    } else {
        static_assert(sizeof(T) == 0, "not a Java type");
    }
}
}  // namespace detail

}  // namespace virel::android
