package zk.test;

import java.util.Arrays;
import java.util.List;
import zk.utils.ZKUtils;

// The host bridge over the JNI transport in a real JVM: a callback request reaches the
// stand-in host, whose reports come back through the exported native callback and reach
// the stored answer on a later frame. Property: park.bridgeNative, the library's path.
public final class BridgeRoundTrip {
    static native void setUp();
    static native void askYesNo(String message, int value);
    static native void showMessage(String message);
    static native void stepFrame();
    static native String[] takeAnswers();

    private static int failed = 0;

    private BridgeRoundTrip() {}

    private static void checkEquals(Object expected, Object actual, String what) {
        if (!expected.equals(actual)) {
            failed++;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    private static List<String> answers() { return Arrays.asList(takeAnswers()); }

    public static void main(String[] args) throws Exception {
        System.load(System.getProperty("park.bridgeNative"));
        setUp();

        // The stand-in reports at once from inside the request, then twice from its own
        // thread (the second with a null text). No answer runs inside the host's call; on the
        // next frame the answer runs once, with the latest report.
        askYesNo("Play again?", 10);
        checkEquals(List.of("callback 3 10 Play again? @main"), ZKUtils.takeCalls(), "the request reached the host");
        checkEquals(List.of(), answers(), "no answer inside the host's call");
        ZKUtils.joinReporter();
        stepFrame();
        checkEquals(List.of("12:"), answers(), "the latest report, its null text as empty");

        // The answer stays stored: a report made by Java on the main thread reaches it too.
        ZKUtils.cppcallback(5, "yes", 3);
        checkEquals(List.of(), answers(), "not inside the native callback");
        stepFrame();
        checkEquals(List.of("5:yes"), answers(), "the answer on the next frame");

        // A message box empties the stored answer: its own reports reach nobody.
        showMessage("Saved");
        ZKUtils.joinReporter();
        stepFrame();
        stepFrame();
        checkEquals(List.of(), answers(), "no answer after a message box");

        System.out.println(failed == 0 ? "bridge round trip passed" : failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
