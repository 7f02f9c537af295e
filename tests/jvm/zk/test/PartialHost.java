package zk.test;

// A host class with the request methods missing or of the wrong shape.
public final class PartialHost {
    public static int calls = 0;

    private PartialHost() {}

    // Wrong signature: (String) instead of (int, String).
    public static void cpp_actionvoid(String payload) { calls++; }

    // Not static.
    public String cpp_action_retstring(int code, String payload) { calls++; return "never"; }
}
