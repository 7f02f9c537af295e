/*
 * Forwards host requests to static methods of one Java class. Each call gets the thread's env,
 * resolves class and method through method(), turns the payload into a Java string, makes the call
 * and clears any exception it left. The class reference and method ids are cached in members
 * shared by all threads and guarded by the mutex while they are looked up. A failure at any step
 * ends the call early, with an empty string for a query.
 */
#include "engine/jni/JniHostTransport.h"

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/jni/JniEnv.h"

namespace engine {
namespace {

constexpr engine::OperationLog logLine("engine");

// Deletes a local reference when the call is over.
struct LocalRef {
  // Must be the env of the thread that owns the reference, since local references are valid only
  // there.
  JNIEnv* env;
  jobject ref;
  ~LocalRef() {
    if (ref) env->DeleteLocalRef(ref);
  }
};

}  // namespace

JniHostTransport::JniHostTransport(std::string className) : _className(std::move(className)) {
  if (JNIEnv* env = JniEnv::get()) {
    jclass local = env->FindClass(_className.c_str());
    if (local) {
      // A local reference ends with the native call and belongs to one thread; the global one can
      // be kept and used from any thread, and it keeps the class loaded so that cached method ids
      // stay valid.
      _class = static_cast<jclass>(env->NewGlobalRef(local));
      env->DeleteLocalRef(local);
    } else {
      env->ExceptionClear();  // looked up again at the first call
    }
  }
}

JniHostTransport::~JniHostTransport() {
  // Only on a thread the VM still knows; at process exit the reference goes with the VM.
  JavaVM* vm = JniEnv::getJavaVM();
  JNIEnv* env = nullptr;
  if (_class && vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
    env->DeleteGlobalRef(_class);
}

jmethodID JniHostTransport::method(JNIEnv* env, jmethodID& cached, const char* name, const char* signature,
                                   jclass& cls) {
  // Held only for the lookup. The Java call happens after it is released, so Java code that calls
  // back into this transport does not block on the mutex.
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_class) {
    jclass local = env->FindClass(_className.c_str());
    if (!local) {
      env->ExceptionClear();
      logLine(name, "cannot find class " + _className);
      return nullptr;
    }
    _class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
  }
  // `cached` refers to the caller's member, so a successful lookup is done once. A failed one
  // leaves it null and is tried, and logged, again at the next call.
  if (!cached) {
    cached = env->GetStaticMethodID(_class, name, signature);
    if (!cached) {
      env->ExceptionClear();
      logLine(name, "cannot find static method " + _className + "." + name + signature);
      return nullptr;
    }
  }
  cls = _class;
  return cached;
}

void JniHostTransport::actionVoid(int code, const std::string& payload) {
  JNIEnv* env = JniEnv::get();
  if (!env) return;
  jclass cls = nullptr;
  jmethodID m = method(env, _actionVoid, "cpp_actionvoid", "(ILjava/lang/String;)V", cls);
  if (!m) return;
  LocalRef text{env, JniEnv::newString(env, payload)};
  // Without the Java string the request is dropped; newString() has already cleared the exception.
  if (!text.ref) return;
  env->CallStaticVoidMethod(cls, m, static_cast<jint>(code), text.ref);
  JniEnv::clearException(env, "cpp_actionvoid");
}

void JniHostTransport::actionVoidCallback(int code, int value, const std::string& payload) {
  JNIEnv* env = JniEnv::get();
  if (!env) return;
  jclass cls = nullptr;
  jmethodID m = method(env, _actionVoidCallback, "cpp_actionvoid_callback", "(IILjava/lang/String;)V", cls);
  if (!m) return;
  LocalRef text{env, JniEnv::newString(env, payload)};
  if (!text.ref) return;
  env->CallStaticVoidMethod(cls, m, static_cast<jint>(code), static_cast<jint>(value), text.ref);
  JniEnv::clearException(env, "cpp_actionvoid_callback");
}

std::string JniHostTransport::actionReturnString(int code, const std::string& payload) {
  JNIEnv* env = JniEnv::get();
  if (!env) return {};
  jclass cls = nullptr;
  jmethodID m = method(env, _actionReturnString, "cpp_action_retstring", "(ILjava/lang/String;)Ljava/lang/String;", cls);
  if (!m) return {};
  LocalRef text{env, JniEnv::newString(env, payload)};
  if (!text.ref) return {};
  LocalRef answer{env, env->CallStaticObjectMethod(cls, m, static_cast<jint>(code), text.ref)};
  // Checked before the answer is read, because a call that threw has no usable result and toUtf8()
  // makes further JNI calls.
  if (JniEnv::clearException(env, "cpp_action_retstring")) return {};
  return JniEnv::toUtf8(env, static_cast<jstring>(answer.ref));
}

}  // namespace engine
