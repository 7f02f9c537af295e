// The native half of the bridge's JVM round trip: built into one library with the
// engine's JNI entry points, as the game's library is, so that JNI_OnLoad installs the
// JNI transport under the host bridge. The Java driver makes requests through ZKUtils and
// steps frames; the answers the stored callback received are read back.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniEnv.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"

namespace {

std::vector<std::string> gAnswers;

ZKUtils::ActionCallback recordingAnswer() {
  return [](int value, const std::string& data) { gAnswers.push_back(std::to_string(value) + ":" + data); };
}

}  // namespace

extern "C" {

// The calling Java thread becomes the engine's main thread, on the virtual clock.
JNIEXPORT void JNICALL Java_zk_test_BridgeRoundTrip_setUp(JNIEnv*, jclass) {
  engine::setMainThread();
  engine::Clock::setVirtual(true, 0);
  ZKUtils::installHostBridge();
}

JNIEXPORT void JNICALL Java_zk_test_BridgeRoundTrip_askYesNo(JNIEnv* env, jclass, jstring message, jint value) {
  ZKUtils::showMessageYesNo(engine::JniEnv::toUtf8(env, message), value, recordingAnswer());
}

JNIEXPORT void JNICALL Java_zk_test_BridgeRoundTrip_showMessage(JNIEnv* env, jclass, jstring message) {
  ZKUtils::showMessage(engine::JniEnv::toUtf8(env, message));
}

JNIEXPORT void JNICALL Java_zk_test_BridgeRoundTrip_stepFrame(JNIEnv*, jclass) {
  engine::Director::getInstance()->stepFrames(1);
}

// The answers received so far, each "value:data"; the list is emptied.
JNIEXPORT jobjectArray JNICALL Java_zk_test_BridgeRoundTrip_takeAnswers(JNIEnv* env, jclass) {
  std::vector<std::string> taken;
  taken.swap(gAnswers);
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

}  // extern "C"
