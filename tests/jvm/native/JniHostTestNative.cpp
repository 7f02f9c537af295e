// The native half of the JVM test: entry points through which the Java driver makes the
// C++ side use HostChannel, drains the main-thread queue and reads back what arrived.
// Linked against libengine_jni.so only, so that it shares that library's engine state.
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniEnv.h"
#include "engine/jni/JniHostTransport.h"
#include "engine/platform/HostChannel.h"

namespace {

std::mutex gMutex;
std::vector<std::string> gReports;
std::vector<std::string> gLogs;
std::shared_ptr<engine::HostTransport> gGameTransport;

jobjectArray toJavaArray(JNIEnv* env, std::vector<std::string>& items) {
  std::vector<std::string> taken;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    taken.swap(items);
  }
  jclass stringClass = env->FindClass("java/lang/String");
  jobjectArray out = env->NewObjectArray(static_cast<jsize>(taken.size()), stringClass, nullptr);
  for (size_t i = 0; i < taken.size(); ++i) {
    jstring s = engine::JniEnv::newString(env, taken[i]);
    env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
  }
  env->DeleteLocalRef(stringClass);
  return out;
}

std::string text(JNIEnv* env, jstring s) { return engine::JniEnv::toUtf8(env, s); }

}  // namespace

extern "C" {

// The calling Java thread becomes the engine's main thread; reports and log lines are recorded.
JNIEXPORT void JNICALL Java_zk_test_JniHostTest_setUp(JNIEnv*, jclass) {
  engine::setMainThread();
  gGameTransport = engine::HostChannel::getInstance()->getTransport();
  engine::HostChannel::getInstance()->setReceiver([](int value, const std::string& data, int type) {
    std::lock_guard<std::mutex> lock(gMutex);
    gReports.push_back(std::to_string(value) + "|" + data + "|" + std::to_string(type) + "|" +
                       (engine::isMainThread() ? "main" : "other"));
  });
  engine::setLogSink([](engine::LogPriority, const std::string& tag, const std::string& message) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLogs.push_back(tag + ": " + message);
  });
}

// Whether JNI_OnLoad installed the JNI transport for the game's class.
JNIEXPORT jstring JNICALL Java_zk_test_JniHostTest_installedTransportClass(JNIEnv* env, jclass) {
  auto* jni = dynamic_cast<engine::JniHostTransport*>(gGameTransport.get());
  return engine::JniEnv::newString(env, jni ? jni->getClassName() : "");
}

// "" puts back the transport JNI_OnLoad installed; any other name a transport to that class.
JNIEXPORT void JNICALL Java_zk_test_JniHostTest_useHostClass(JNIEnv* env, jclass, jstring name) {
  std::string className = text(env, name);
  engine::HostChannel::getInstance()->setTransport(
      className.empty() ? gGameTransport : std::make_shared<engine::JniHostTransport>(className));
}

JNIEXPORT void JNICALL Java_zk_test_JniHostTest_callVoid(JNIEnv* env, jclass, jint code, jstring payload) {
  engine::HostChannel::getInstance()->actionVoid(code, text(env, payload));
}

JNIEXPORT void JNICALL Java_zk_test_JniHostTest_callVoidCallback(JNIEnv* env, jclass, jint code, jint value,
                                                                 jstring payload) {
  engine::HostChannel::getInstance()->actionVoidCallback(code, value, text(env, payload));
}

// The host's answer as the C++ side received it.
JNIEXPORT jstring JNICALL Java_zk_test_JniHostTest_callReturnString(JNIEnv* env, jclass, jint code, jstring payload) {
  std::string answer = engine::HostChannel::getInstance()->actionReturnString(code, text(env, payload));
  return engine::JniEnv::newString(env, answer);
}

// The same query made from a native thread the VM has never seen.
JNIEXPORT jstring JNICALL Java_zk_test_JniHostTest_callReturnStringFromNativeThread(JNIEnv* env, jclass, jint code,
                                                                                    jstring payload) {
  std::string request = text(env, payload), answer = "<not run>";
  std::thread([&] { answer = engine::HostChannel::getInstance()->actionReturnString(code, request); }).join();
  return engine::JniEnv::newString(env, answer);
}

// The UTF-8 bytes C++ received for `payload`, in hex.
JNIEXPORT jstring JNICALL Java_zk_test_JniHostTest_utf8Hex(JNIEnv* env, jclass, jstring payload) {
  static const char* digits = "0123456789abcdef";
  std::string bytes = text(env, payload), hex;
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return engine::JniEnv::newString(env, hex);
}

// A Java string made by C++ from the given UTF-8 bytes (as hex).
JNIEXPORT jstring JNICALL Java_zk_test_JniHostTest_fromUtf8Hex(JNIEnv* env, jclass, jstring hex) {
  std::string h = text(env, hex), bytes;
  for (size_t i = 0; i + 1 < h.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return engine::JniEnv::newString(env, bytes);
}

JNIEXPORT void JNICALL Java_zk_test_JniHostTest_drainMainThread(JNIEnv*, jclass) { engine::drainMainThreadQueue(); }

// Each report as "value|data|type|main or other", in arrival order; the list is emptied.
JNIEXPORT jobjectArray JNICALL Java_zk_test_JniHostTest_takeReports(JNIEnv* env, jclass) {
  return toJavaArray(env, gReports);
}

JNIEXPORT jobjectArray JNICALL Java_zk_test_JniHostTest_takeLogs(JNIEnv* env, jclass) {
  return toJavaArray(env, gLogs);
}

}  // extern "C"
