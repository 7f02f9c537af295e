// The library's entry points for the Java host: JNI_OnLoad installs the JNI transport
// into HostChannel, and the two natives of "zk/utils/ZKUtils" bring reports back.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/jni/JniEnv.h"
#include "engine/jni/JniHostTransport.h"
#include "engine/platform/HostChannel.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::JniEnv::setJavaVM(vm);
  // Made here so that the class is found through the loader that loads this library.
  engine::HostChannel::getInstance()->setTransport(std::make_shared<engine::JniHostTransport>("zk/utils/ZKUtils"));
  return JNI_VERSION_1_6;
}

// The data is copied before the host's string can go away.
JNIEXPORT void JNICALL Java_zk_utils_ZKUtils_cppcallback(JNIEnv* env, jclass /*cls*/, jint value, jstring data,
                                                         jint type) {
  std::string text = engine::JniEnv::toUtf8(env, data);
  engine::HostChannel::getInstance()->deliver(static_cast<int>(value), text, static_cast<int>(type));
}

// The host's query of native state: nothing is offered, for any code.
JNIEXPORT jstring JNICALL Java_zk_utils_ZKUtils_javaActionRetString(JNIEnv* env, jclass /*cls*/, jint /*code*/) {
  return engine::JniEnv::newString(env, "");
}

}  // extern "C"
