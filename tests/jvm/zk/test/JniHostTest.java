package zk.test;

import java.util.Arrays;
import java.util.List;
import zk.utils.ZKUtils;

// Runs the engine's JNI transport in a real JVM against the stand-in host class
// zk.utils.ZKUtils. The native half (libjni_host_test_native) drives HostChannel.
// Properties: park.engineJni and park.testNative, the two libraries' paths.
public final class JniHostTest {
    static native void setUp();
    static native String installedTransportClass();
    static native void useHostClass(String className);
    static native void callVoid(int code, String payload);
    static native void callVoidCallback(int code, int value, String payload);
    static native String callReturnString(int code, String payload);
    static native String callReturnStringFromNativeThread(int code, String payload);
    static native String utf8Hex(String text);
    static native String fromUtf8Hex(String hex);
    static native void drainMainThread();
    static native String[] takeReports();
    static native String[] takeLogs();

    private static int passed = 0;
    private static int failed = 0;

    private JniHostTest() {}

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        boolean ok = expected == null ? actual == null : expected.equals(actual);
        check(ok, what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    private static List<String> reports() { return Arrays.asList(takeReports()); }

    private static long logsContaining(String fragment) {
        return Arrays.stream(takeLogs()).filter(l -> l.contains(fragment)).count();
    }

    // Runs a native request and reports a Java exception that escaped it.
    private static void noThrow(String what, Runnable call) {
        try {
            call.run();
            passed++;
        } catch (Throwable t) {
            failed++;
            System.out.println("FAILED: " + what + " let through " + t);
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(System.getProperty("park.engineJni"));
        System.load(System.getProperty("park.testNative"));
        setUp();

        checkEquals("zk/utils/ZKUtils", installedTransportClass(), "JNI_OnLoad installs the transport");

        // Requests reach the host's static methods.
        callVoid(1, "http://example.org/park");
        checkEquals(List.of("void 1 http://example.org/park @main"), ZKUtils.takeCalls(), "actionVoid");

        // Queries: canned answers, null and unknown codes read as "".
        ZKUtils.setAnswer(78, "Google");
        ZKUtils.setAnswer(33, null);
        checkEquals("Google", callReturnString(78, ""), "query answer");
        checkEquals("", callReturnString(33, ""), "null answer");
        checkEquals("", callReturnString(12345, "x"), "unknown code");
        checkEquals(3, ZKUtils.takeCalls().size(), "three queries made");

        // Text crosses in standard UTF-8 both ways, NUL and characters outside the BMP included.
        String text = "\u4e2d\u6587 \u00fc \ud83d\ude00 a\u0000b |,";
        checkEquals(text, callReturnString(ZKUtils.CODE_ECHO, text), "text round trip");
        checkEquals("c3a9f09f9880", utf8Hex("\u00e9\ud83d\ude00"), "UTF-8 seen by C++");
        checkEquals("\ud83d\ude00", fromUtf8Hex("f09f9880"), "four-byte UTF-8 to Java");
        checkEquals("\ufffdA\ufffd\ufffd\ufffd\ufffd\ufffdz", fromUtf8Hex("ff41e282eda080c07a"), "invalid UTF-8 becomes U+FFFD");
        checkEquals("\ufffd", callReturnString(ZKUtils.CODE_ECHO, "\ud800"), "lone surrogate");
        ZKUtils.takeCalls();

        // A callback request: the host reports at once from inside the request (on the
        // main thread: delivered at once) and later from its own thread (queued).
        takeReports();
        callVoidCallback(45, 10, "rec");
        checkEquals(List.of("10|at once rec|45|main"), reports(), "report from inside the request");
        ZKUtils.joinReporter();
        checkEquals(List.of(), reports(), "reports from another thread wait for the drain");
        drainMainThread();
        checkEquals(List.of("11|later rec|45|main", "12||45|main"), reports(), "queued reports after the drain");
        checkEquals(List.of("callback 45 10 rec @main"), ZKUtils.takeCalls(), "actionVoidCallback");

        // The exported natives called by Java directly.
        ZKUtils.cppcallback(15, null, 56);
        checkEquals(List.of("15||56|main"), reports(), "null data reads as empty");
        checkEquals("", ZKUtils.javaActionRetString(5), "javaActionRetString answers empty");

        // Java exceptions in the host are cleared and logged, never passed on.
        takeLogs();
        noThrow("a throwing request", () -> callVoid(ZKUtils.CODE_THROWS, "x"));
        checkEquals(1L, logsContaining("cleared java.lang.IllegalStateException: host refused 666"), "exception logged");
        noThrow("a throwing query", () -> checkEquals("", callReturnString(ZKUtils.CODE_QUERY_THROWS, ""), "query"));
        checkEquals(1L, logsContaining("query failed 667"), "query exception logged");
        callVoid(2, "after");
        checkEquals(3, ZKUtils.takeCalls().size(), "requests go on after an exception");

        // A native thread unknown to the VM is attached for the call.
        String answer = callReturnStringFromNativeThread(78, "from native");
        checkEquals("Google", answer, "query from a native thread");
        List<String> calls = ZKUtils.takeCalls();
        check(calls.size() == 1 && calls.get(0).startsWith("query 78 from native @") && !calls.get(0).endsWith("@main"),
              "query ran on the attached thread: " + calls);

        // A missing class: requests do nothing, queries answer "", each with a log line.
        takeLogs();
        useHostClass("zk/test/NoSuchHost");
        noThrow("missing class", () -> {
            callVoid(1, "x");
            callVoidCallback(45, 1, "x");
            checkEquals("", callReturnString(78, ""), "query without class");
        });
        checkEquals(3L, logsContaining("cannot find class zk/test/NoSuchHost"), "missing class logged");

        // Methods missing or of the wrong shape.
        useHostClass("zk/test/PartialHost");
        noThrow("missing methods", () -> {
            callVoid(1, "x");
            callVoidCallback(45, 1, "x");
            checkEquals("", callReturnString(78, ""), "query without method");
        });
        checkEquals(3L, logsContaining("cannot find static method zk/test/PartialHost."), "missing methods logged");
        checkEquals(0, PartialHost.calls, "nothing of the wrong shape ran");

        useHostClass("");
        callVoid(3, "back");
        checkEquals(List.of("void 3 back @main"), ZKUtils.takeCalls(), "the game's transport again");
        checkEquals(List.of(), reports(), "no stray reports");

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
