package zk.utils;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// Stand-in for the game's Java host: records every request, answers queries from canned
// texts (null included), and reports back through the native callback both from inside
// the request and later from a thread of its own.
public final class ZKUtils {
    public static final int CODE_THROWS = 666;
    public static final int CODE_QUERY_THROWS = 667;
    public static final int CODE_ECHO = 900;

    private static final List<String> calls = new ArrayList<>();
    private static final Map<Integer, String> answers = new HashMap<>();
    private static Thread reporter;

    public static native void cppcallback(int value, String data, int type);
    public static native String javaActionRetString(int code);

    private ZKUtils() {}

    public static synchronized void setAnswer(int code, String answer) { answers.put(code, answer); }

    public static synchronized List<String> takeCalls() {
        List<String> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }

    private static synchronized void record(String call) {
        calls.add(call + " @" + Thread.currentThread().getName());
    }

    // The reporter thread of the last callback request, run to its end.
    public static void joinReporter() throws InterruptedException {
        Thread t;
        synchronized (ZKUtils.class) { t = reporter; }
        if (t != null) t.join();
    }

    public static void cpp_actionvoid(int code, String payload) {
        record("void " + code + " " + payload);
        if (code == CODE_THROWS) throw new IllegalStateException("host refused " + code);
    }

    public static void cpp_actionvoid_callback(int code, int value, String payload) {
        record("callback " + code + " " + value + " " + payload);
        cppcallback(value, "at once " + payload, code);
        Thread t = new Thread(() -> {
            cppcallback(value + 1, "later " + payload, code);
            cppcallback(value + 2, null, code);
        }, "host-reporter");
        synchronized (ZKUtils.class) { reporter = t; }
        t.start();
    }

    public static String cpp_action_retstring(int code, String payload) {
        record("query " + code + " " + payload);
        if (code == CODE_QUERY_THROWS) throw new RuntimeException("query failed " + code);
        if (code == CODE_ECHO) return payload;
        synchronized (ZKUtils.class) { return answers.get(code); }
    }
}
