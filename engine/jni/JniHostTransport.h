#pragma once
// HostChannel's transport to the Java host: the static methods "cpp_actionvoid",
// "cpp_actionvoid_callback" and "cpp_action_retstring" of one Java class
// ("zk/utils/ZKUtils" for the game). The class is looked up when the transport is made
// (on a thread whose class loader sees it, as JNI_OnLoad's does) and again at a call
// while it is missing. A missing class or method makes a request a no-op and a query "",
// with a log line; a Java exception is cleared. Any thread (attached when needed).
#include <jni.h>

#include <mutex>
#include <string>

#include "engine/platform/HostTransport.h"

namespace engine {

class JniHostTransport : public HostTransport {
 public:
  explicit JniHostTransport(std::string className);
  ~JniHostTransport() override;

  void actionVoid(int code, const std::string& payload) override;
  void actionVoidCallback(int code, int value, const std::string& payload) override;
  std::string actionReturnString(int code, const std::string& payload) override;

  const std::string& getClassName() const { return _className; }

 private:
  // The class and the method, or null (logged) when either is missing.
  jmethodID method(JNIEnv* env, jmethodID& cached, const char* name, const char* signature, jclass& cls);

  const std::string _className;
  std::mutex _mutex;
  jclass _class = nullptr;  // global reference
  jmethodID _actionVoid = nullptr;
  jmethodID _actionVoidCallback = nullptr;
  jmethodID _actionReturnString = nullptr;
};

}  // namespace engine
