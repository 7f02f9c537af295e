#pragma once
// The Java VM the library was loaded into, the calling thread's JNIEnv (attaching the
// thread when it is not attached yet; it is detached again when the thread ends) and
// text conversion between the engine's UTF-8 and Java strings. Any thread.
#include <jni.h>

#include <string>

namespace engine {

class JniEnv {
 public:
  // Done once by JNI_OnLoad.
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  // The calling thread's env; null (with a log line) without a VM or when attaching fails.
  static JNIEnv* get();

  // A new local reference holding `text` (UTF-8, invalid bytes become U+FFFD; NUL kept).
  // Null only when the VM is out of memory (the exception is cleared).
  static jstring newString(JNIEnv* env, const std::string& text);
  // A copy of the Java string in UTF-8; "" for null.
  static std::string toUtf8(JNIEnv* env, jstring text);
  // Clears a pending Java exception; true (with a log line naming `operation`) if there was one.
  static bool clearException(JNIEnv* env, const char* operation);
};

}  // namespace engine
