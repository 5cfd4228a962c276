/*
 * Checks the bridge between C++ and simulated Java in both directions, using a small Java class
 * defined here. Calls from C++ find methods, fields and constructors by name, convert typed
 * arguments and results, and turn failures into JavaException. In the other direction, a proxy
 * lets Java code call back into C++ on whichever thread it runs. The class has to be in the
 * registry before an object of it can be made, so the fixture registers it for each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/android/AndroidSystem.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/StaticReset.h"
#include "tests/support/EngineTest.h"

namespace virel::android {
namespace {

// A small Java class: a counter with a name, a static factory and a static field.
class Counter final : public JavaInstance {
public:
    explicit Counter(std::string name) : JavaInstance("com.test.Counter"), name_(std::move(name)) {
        // Adds to a value kept in the instance and returns the running total, so a second call
        // shows whether both reached the same object.
        DefineMethod("add", [this](const JavaArgs& args) -> JavaValue {
            value_ += args.Get<int32_t>(0);
            return value_;
        });
        DefineMethod("getName", [this](const JavaArgs&) -> JavaValue { return name_; });
        DefineMethod("getNothing", [](const JavaArgs&) -> JavaValue { return {}; });
        // Hands back the argument as it came in, without unpacking it. A shared array therefore
        // returns as the same array.
        DefineMethod("echoBytes", [](const JavaArgs& args) -> JavaValue { return args[0]; });
        DefineMethod("zeroFirst", [](const JavaArgs& args) -> JavaValue {
            // Writes through the shared pointer, so the caller sees the change. A null or empty
            // array is left alone.
            if (auto array = args.Get<JavaByteArray>(0); array && !array->empty()) (*array)[0] = 0;
            return {};
        });
        DefineMethod("countFilters", [](const JavaArgs& args) -> JavaValue {
            return int32_t(args.Get<JavaStrings>(0).size());
        });
        DefineMethod("fail", [](const JavaArgs& args) -> JavaValue {
            throw JavaException("java.lang.IllegalStateException", args.Get<std::string>(0));
        });
        // Calls the object it was given on the current thread and passes a fixed 7 after the text,
        // so "ping" comes back from the listener as "ping/7".
        DefineMethod("callBack", [](const JavaArgs& args) -> JavaValue {
            auto callbacks = args.Get<JavaObject>(0);
            return callbacks.Call<std::string>("onEvent", args.Get<std::string>(1), int32_t(7));
        });
    }

private:
    std::string name_;
    int32_t value_ = 0;
};

// Describes the class to the registry. The constructor takes the name from its first argument,
// while the static factory ignores its arguments and always makes one called "made".
void RegisterCounter() {
    JavaClassDefinition definition;
    definition.name = "com.test.Counter";
    definition.construct = [](const JavaArgs& args) -> JavaRef { return std::make_shared<Counter>(args.Get<std::string>(0)); };
    definition.staticMethods["create"] = [](const JavaArgs&) -> JavaValue {
        return JavaRef(std::make_shared<Counter>("made"));
    };
    // The value is 2 to the 40th, too large for 32 bits, so a narrowed read would lose it. The
    // field is a function, evaluated when read.
    definition.staticFields["LIMIT"] = []() -> JavaValue { return int64_t(1) << 40; };
    JavaClassRegistry::Register(std::move(definition));
}

// Counts its calls and notes the thread they arrive on. The thread id isn't atomic, so it may be
// read only after the calling thread has been joined.
class Listener final : public JavaProxy {
public:
    Listener() : JavaProxy("com.test.Callbacks") {
        BindCallback("onEvent", [this](const JavaArgs& args) -> JavaValue {
            calls++;
            thread = std::this_thread::get_id();
            return args.Get<std::string>(0) + "/" + std::to_string(args.Get<int32_t>(1));
        });
    }
    std::atomic<int> calls{0};
    std::thread::id thread;
};

// Registers the class after the base setup and again for every test, because a static reset
// forgets it, as the last test shows.
class JavaBridgeTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterCounter();
    }
};

TEST_F(JavaBridgeTest, CallsMethodsByNameWithTypedArgumentsAndResults) {
    JavaObject counter = JavaObject::New("com.test.Counter", "beans");
    EXPECT_EQ(counter.ClassName(), "com.test.Counter");
    EXPECT_EQ(counter.Call<int32_t>("add", 2), 2);
    // 5 is 2 + 3: the object keeps its state between calls.
    EXPECT_EQ(counter.Call<int32_t>("add", 3), 5);
    EXPECT_EQ(counter.Call<std::string>("getName"), "beans");
    // Java bytes are signed, so -1 has to survive the trip in both directions.
    EXPECT_EQ(counter.Call<JavaBytes>("echoBytes", JavaBytes{-1, 0, 127}), (JavaBytes{-1, 0, 127}));
    // Arrays are references: the Java side may change the caller's array; a JavaBytes is a copy.
    auto array = std::make_shared<JavaBytes>(JavaBytes{5, 6});
    // Taken before zeroFirst changes the array, so it must still hold 5 and 6 afterwards.
    JavaBytes copy = counter.Call<JavaBytes>("echoBytes", array);
    counter.Call("zeroFirst", array);
    EXPECT_EQ(*array, (JavaBytes{0, 6}));
    EXPECT_EQ(copy, (JavaBytes{5, 6}));
    // Compares the shared pointers: the very same array comes back, not an equal one.
    EXPECT_EQ(counter.Call<JavaByteArray>("echoBytes", array), array);
    EXPECT_EQ(counter.Call<JavaByteArray>("getNothing"), nullptr);
    EXPECT_EQ(counter.Call<int32_t>("countFilters", JavaStrings{"a", "b"}), 2);
    // Java null for reference results reads as the empty value.
    EXPECT_EQ(counter.Call<std::string>("getNothing"), "");
    EXPECT_FALSE(counter.Call<JavaObject>("getNothing"));
    // Asking for the raw value keeps null distinguishable, while the string read above turns it
    // into an empty text.
    EXPECT_TRUE(counter.Call<JavaValue>("getNothing").index() == 0);

    JavaClass type("com.test.Counter");
    EXPECT_EQ(type.CallStatic<JavaObject>("create").Call<std::string>("getName"), "made");
    EXPECT_EQ(type.GetStatic<int64_t>("LIMIT"), int64_t(1) << 40);
}

TEST_F(JavaBridgeTest, JavaFailuresArriveAsJavaExceptions) {
    JavaObject counter = JavaObject::New("com.test.Counter", "x");
    struct Case {
        std::function<void()> call;
        std::string javaClass;
    };
    // Covers the Java method's own exception, unknown names, a result of the wrong type, wrong and
    // missing arguments, and a call on a null object. Each must arrive as the Java class named
    // beside it.
    const std::vector<Case> cases = {
        {[&] { counter.Call("fail", "broken"); }, "java.lang.IllegalStateException"},
        {[&] { counter.Call("noSuchMethod"); }, "java.lang.NoSuchMethodError"},
        {[&] { counter.Call<bool>("getName"); }, "java.lang.IllegalArgumentException"},
        {[&] { counter.Call<int32_t>("add", "one"); }, "java.lang.IllegalArgumentException"},
        {[&] { counter.Call<int32_t>("add"); }, "java.lang.IllegalArgumentException"},
        {[&] { JavaClass("com.test.Missing"); }, "java.lang.ClassNotFoundException"},
        {[&] { JavaClass("com.test.Counter").GetStatic<int32_t>("NOPE"); }, "java.lang.NoSuchFieldError"},
        {[&] { JavaClass("com.test.Counter").CallStatic("nope"); }, "java.lang.NoSuchMethodError"},
        {[&] { JavaObject().Call("add", 1); }, "java.lang.NullPointerException"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        try {
            cases[i].call();
            // Reached only if the call returned normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "case " << i << " did not throw";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.JavaClassName(), cases[i].javaClass) << "case " << i;
        }
    }
    // Case 0 has already proved that this call throws, so only the message is looked at here.
    try {
        counter.Call("fail", "broken");
    } catch (const JavaException& e) {
        EXPECT_EQ(e.Message(), "broken");
    }
}

TEST_F(JavaBridgeTest, JavaCallsProxiesByMethodNameOnItsOwnThread) {
    JavaObject counter = JavaObject::New("com.test.Counter", "x");
    Listener listener;
    std::string answer;
    std::thread javaThread([&] { answer = counter.Call<std::string>("callBack", listener, "ping"); });
    // Joining first makes the answer and the listener's thread id safe to read from this thread.
    javaThread.join();
    EXPECT_EQ(answer, "ping/7");
    EXPECT_EQ(listener.calls, 1);
    EXPECT_NE(listener.thread, std::this_thread::get_id());
    EXPECT_EQ(listener.InterfaceName(), "com.test.Callbacks");

    // A method the proxy does not implement is a Java error on the calling side.
    EXPECT_THROW(JavaObject(listener.JavaReference()).Call("onOther"), JavaException);
}

TEST_F(JavaBridgeTest, ReferenceToADestroyedProxyDoesNothing) {
    // Outlives the listener on purpose, as a Java object would that still holds a callback after
    // its C++ side is gone.
    JavaRef held;
    {
        Listener listener;
        held = listener.JavaReference();
    }
    // The dead proxy answers with null, which reads as an empty string; nothing is thrown and the
    // old callback isn't run.
    EXPECT_EQ(JavaObject(held).Call<std::string>("onEvent", "late", int32_t(1)), "");
}

TEST_F(JavaBridgeTest, StaticResetForgetsRegisteredClassesButKeepsThePlatformOnes) {
    EXPECT_TRUE(JavaClassRegistry::Contains("com.test.Counter"));
    // Registered classes go, but the platform's own must remain or come back, since other code
    // looks them up without registering them.
    engine::StaticReset::RunAll();
    EXPECT_FALSE(JavaClassRegistry::Contains("com.test.Counter"));
    EXPECT_TRUE(JavaClassRegistry::Contains(kPlayerActivityClass));
    EXPECT_TRUE(JavaClassRegistry::Contains("android.os.Build$VERSION"));
}

}  // namespace
}  // namespace virel::android
