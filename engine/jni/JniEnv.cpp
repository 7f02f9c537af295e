/*
 * Gives the calling thread its JNIEnv and converts text between standard UTF-8 and Java's UTF-16.
 * setJavaVM() has to run before get() can succeed, since the VM pointer it stores is shared by all
 * threads. A thread attached by get() is marked through a pthread key whose destructor detaches it
 * at thread end. Strings pass through the two converters in both directions, and JNI failures end
 * in clearException(), which itself uses toUtf8() to name the exception in the log.
 */
#include "engine/jni/JniEnv.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"

namespace engine {
namespace {

std::atomic<JavaVM*> gVm{nullptr};
// Holds a value only on threads that get() attached, so threads attached by the VM or by other
// code are not detached from here.
pthread_key_t gDetachKey;
pthread_once_t gDetachKeyOnce = PTHREAD_ONCE_INIT;

constexpr engine::OperationLog logLine("engine");

// Runs when a thread that this library attached ends.
void detachThread(void*) {
  if (JavaVM* vm = gVm.load()) vm->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&gDetachKey, detachThread); }

// Splits the code point into six-bit groups behind a lead byte that tells the length. For example
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Standard UTF-8 to UTF-16. JNI's own "UTF" calls take modified UTF-8, which rejects
// four-byte sequences (emoji) and NUL bytes, so the conversion is done here. Each
// ill-formed sequence (its longest valid beginning) becomes one U+FFFD.
std::vector<jchar> utf8ToUtf16(const std::string& text) {
  std::vector<jchar> out;
  // Enough for the whole result, as no sequence gives more UTF-16 units than it has bytes: four
  // bytes give two units, and an ill-formed piece of one or more bytes gives one.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    uint32_t c = s[i];
    size_t need = 0;
    uint32_t cp = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the next byte
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;  // no overlong forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      cp = c & 0x07;
      // A smaller second byte would be an overlong form of a value below U+10000.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= need; ++k) {
      if (i + k >= n || s[i + k] < lo || s[i + k] > hi) break;
      cp = (cp << 6) | (s[i + k] & 0x3F);
      // The narrowed range applies only to the byte right after the lead; later ones may be
      // anything from 0x80 to 0xBF.
      lo = 0x80;
      hi = 0xBF;
    }
    // On a break, k counts the lead and the bytes accepted so far, so the offending byte is read
    // again as a new start. E2 82 41 stops at k = 2, gives one U+FFFD and then "A".
    i += k;
    if (k <= need) {
      out.push_back(0xFFFD);
    } else if (cp >= 0x10000) {
      // Beyond the 16-bit range a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper
      // bits give D83D and lower ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<jchar>(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(const jchar* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a pair back together: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // ++i skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace

void JniEnv::setJavaVM(JavaVM* vm) {
  // The key is made before the VM is published, so a thread that finds a VM in get() also finds a
  // valid key.
  pthread_once(&gDetachKeyOnce, makeDetachKey);
  gVm.store(vm);
}

JavaVM* JniEnv::getJavaVM() { return gVm.load(); }

JNIEnv* JniEnv::get() {
  JavaVM* vm = gVm.load();
  if (!vm) {
    logLine("JniEnv", "no Java VM");
    return nullptr;
  }
  JNIEnv* env = nullptr;
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc != JNI_EDETACHED) {
    logLine("JniEnv", "GetEnv failed: " + std::to_string(rc));
    return nullptr;
  }
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
    logLine("JniEnv", "cannot attach the thread");
    return nullptr;
  }
  // The value must be non-null, because pthread skips the destructor for null values.
  pthread_setspecific(gDetachKey, env);  // detached when the thread ends
  return env;
}

jstring JniEnv::newString(JNIEnv* env, const std::string& text) {
  std::vector<jchar> chars = utf8ToUtf16(text);
  // The length is passed explicitly, so NUL characters inside the text survive.
  jstring s = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
  if (!s) clearException(env, "newString");
  return s;
}

std::string JniEnv::toUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize n = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) {
    clearException(env, "toUtf8");
    return {};
  }
  std::string out = utf16ToUtf8(chars, static_cast<size_t>(n));
  env->ReleaseStringChars(text, chars);
  return out;
}

bool JniEnv::clearException(JNIEnv* env, const char* operation) {
  if (!env->ExceptionCheck()) return false;
  jthrowable error = env->ExceptionOccurred();
  // Must come before the lookups below: JNI does not allow calls such as FindClass while an
  // exception is pending.
  env->ExceptionClear();
  std::string what = "a Java exception";
  // Name it for the log; a failure while naming it is cleared too.
  if (error) {
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(error, toString)) : nullptr;
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (text) {
      what = toUtf8(env, text);
    }
    if (text) env->DeleteLocalRef(text);
    if (throwable) env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(error);
  }
  logLine(operation, "cleared " + what);
  return true;
}

}  // namespace engine
