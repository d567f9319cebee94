/* Drives the core through its C interface only, as the app does. */
#define _DEFAULT_SOURCE
#include "core/editor_core_c.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* Read at the end of main, where a count above zero turns into exit status 1. */
static int failures = 0;

/* A false condition is printed with its file, line and source text, and the run goes on, so one
   run can show several failures. The do-while wrapper makes the macro a single statement that
   takes a semicolon. */
#define CHECK(cond)                                                   \
    do {                                                              \
        if (!(cond)) {                                                \
            fprintf(stderr, "%s:%d: FAILED %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                               \
        }                                                             \
    } while (0)

/* The lengths are compared first because for a text shorter than the tail, text + a - b would
   point before its start. With "ab" and "xab", a is 2 and b is 3, so the answer is 0 without a
   strcmp. */
static int endsWith(const char* text, const char* tail) {
    size_t a = strlen(text), b = strlen(tail);
    return a >= b && strcmp(text + a - b, tail) == 0;
}

int main(void) {
    /* mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
       not a pointer to a literal. */
    char folder[] = "/tmp/qor-c-test-XXXXXX";
    if (mkdtemp(folder) == NULL) {
        perror("mkdtemp");
        return 1;
    }
    char store[512];
    snprintf(store, sizeof store, "%s/store.sqlite", folder);
    /* A value left in the caller's environment must not decide how the first initialize below
       behaves. */
    unsetenv("QOR_EDITOR_AGENT");

    /* Until initialize succeeds the calls still have to answer: an error code from send, and empty
       text, 0 or -1 from the getters. */
    CHECK(strcmp(qor_editor_send("map.open\tx"), "error:not_initialized") == 0);
    CHECK(qor_editor_pending_work() == 0);
    CHECK(strcmp(qor_editor_db_path(), "") == 0);
    CHECK(strcmp(qor_editor_store_failure(), "") == 0);
    {
        uint64_t failures = 7;
        CHECK(strcmp(qor_editor_work_failure(&failures), "") == 0);
        CHECK(failures == 0);
        CHECK(strcmp(qor_editor_work_failure(NULL), "") == 0);
    }
    {
        /* Both start at 7, so reading 0 afterwards proves that the call wrote them even though it
           returned -1. */
        int32_t undo = 7;
        int32_t redo = 7;
        CHECK(qor_editor_edit_state(&undo, &redo) == -1);
        CHECK(undo == 0 && redo == 0);
        CHECK(qor_editor_edit_state(NULL, NULL) == -1);
    }
    CHECK(qor_editor_note_serial() == 0);
    {
        const char* kind = "unset";
        int64_t serial = -1;
        CHECK(strcmp(qor_editor_note(&kind, &serial), "") == 0 && strcmp(kind, "") == 0 && serial == 0);
    }
    CHECK(strcmp(qor_editor_get_version(), "0.1.0") == 0);
    CHECK(strcmp(qor_editor_sqlite_version(), "3.54.1") == 0);

    CHECK(qor_editor_initialize(store) == 1);
    CHECK(strcmp(qor_editor_db_path(), store) == 0);
    /* A second initialize while the core is running is turned down with 0 and leaves the first
       store in place, which the path check after it confirms. */
    CHECK(qor_editor_initialize("/elsewhere.sqlite") == 0);
    CHECK(strcmp(qor_editor_db_path(), store) == 0);

    /* A refusal's note moves the serial, before any store row shows it. */
    {
        const int64_t before = qor_editor_note_serial();
        CHECK(strcmp(qor_editor_send("map.undo"), "error:no_map") == 0);
        CHECK(qor_editor_note_serial() > before);
        /* The note as GET /state says it, for the window. */
        const char* kind = NULL;
        int64_t serial = -1;
        CHECK(strcmp(qor_editor_note(&kind, &serial), "No map is open") == 0);
        CHECK(strcmp(kind, "error") == 0 && serial == qor_editor_note_serial());
    }

    CHECK(strcmp(qor_editor_send(NULL), "error:null_command") == 0);
    CHECK(strcmp(qor_editor_send(""), "error:unknown_command") == 0);

    /* One reply buffer: the first pointer now reads the second reply. */
    const char* first = qor_editor_send("map.open");
    CHECK(strcmp(first, "error:missing_argument") == 0);
    const char* second = qor_editor_send("no.such.word");
    CHECK(first == second);
    CHECK(strcmp(first, "error:unknown_command") == 0);

    /* The empty reply only means that the command was taken. The work stays pending until an
       update runs it, and a game folder that does not exist is not reported as a store failure. */
    CHECK(strcmp(qor_editor_send("game.open\t/no/game"), "") == 0);
    CHECK(qor_editor_pending_work() == 1);
    qor_editor_update();
    CHECK(qor_editor_pending_work() == 0);
    CHECK(strcmp(qor_editor_store_failure(), "") == 0);

    /* 13 is the last kind with a name; the numbers just outside the range, 14 and -1, give empty
       text. */
    CHECK(strcmp(qor_editor_trigger_token_kind_name(13), "error") == 0);
    CHECK(strcmp(qor_editor_trigger_token_kind_name(14), "") == 0);
    CHECK(strcmp(qor_editor_trigger_token_kind_name(-1), "") == 0);
    CHECK(qor_editor_trigger_tokens("x", 0, NULL, 0) == 0);
    CHECK(qor_editor_trigger_tokens("x", -3, NULL, 0) == 0);
    {
        const char* text = "trigger \"Start\" { }";
        /* With no buffer and a capacity of 0 the call only counts, so a caller can size its array
           first. */
        int count = qor_editor_trigger_tokens(text, (int)strlen(text), NULL, 0);
        CHECK(count > 1);
        QorEditorTriggerToken one[1];
        /* Filled with 0xff so that byte_start == 0 can only come from the call. The return value
           is still the full count although one token fits. */
        memset(one, 0xff, sizeof one);
        CHECK(qor_editor_trigger_tokens(text, (int)strlen(text), one, 1) == count);
        CHECK(one[0].byte_start == 0);
        /* Callers in other languages may mirror this struct, so a changed field or padding has to
           show up here. */
        CHECK(sizeof(QorEditorTriggerToken) == 28);
    }
    /* A trigger text is checked against an open map only. */
    {
        QorEditorTriggerProblem problem[1];
        CHECK(qor_editor_check_trigger_text("Start", "trigger \"Start\" { }", problem, 1) == -1);
        CHECK(qor_editor_check_trigger_text(NULL, "x", problem, 1) == -1);
        CHECK(qor_editor_check_trigger_text("Start", NULL, NULL, 0) == -1);
    }

    /* Shutdown takes the core back to its answers from before initialize. */
    qor_editor_shutdown();
    CHECK(qor_editor_pending_work() == 0);
    CHECK(qor_editor_agent_port() == 0);
    CHECK(strcmp(qor_editor_db_path(), "") == 0);
    CHECK(strcmp(qor_editor_send("map.open\tx"), "error:not_initialized") == 0);

    /* No path: a private per-user folder, never the shared /tmp. */
    char runtime[600];
    snprintf(runtime, sizeof runtime, "%s/runtime", folder);
    mkdir(runtime, 0700);
    /* Points the default location into the test's own folder, which makes the path predictable and
       lets the cleanup at the end remove it. */
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    CHECK(qor_editor_initialize(NULL) == 1);
    CHECK(endsWith(qor_editor_db_path(), "/runtime/qor-editor.sqlite"));
    qor_editor_shutdown();
    /* An empty path means the same as NULL. The shutdown before it is needed, as a running core
       would answer 0. */
    CHECK(qor_editor_initialize("") == 1);
    CHECK(endsWith(qor_editor_db_path(), "/runtime/qor-editor.sqlite"));
    qor_editor_shutdown();

    /* The environment may ask for the agent server; a bad value is refused
     * as a port and the core still starts. */
    setenv("QOR_EDITOR_AGENT", "OFF", 1);
    CHECK(qor_editor_initialize(store) == 1);
    CHECK(qor_editor_agent_port() == 0);
    qor_editor_shutdown();
    setenv("QOR_EDITOR_AGENT", "0", 1);
    CHECK(qor_editor_initialize(store) == 1);
    CHECK(qor_editor_agent_port() == 0);
    /* "0" in the environment started no server, but as the command's argument it asks for a free
       port, and the port is known without an update. */
    CHECK(strcmp(qor_editor_send("agent.start\t0"), "") == 0);
    CHECK(qor_editor_agent_port() > 0);
    qor_editor_shutdown();
    CHECK(qor_editor_agent_port() == 0);
    unsetenv("QOR_EDITOR_AGENT");

    char command[700];
    snprintf(command, sizeof command, "rm -rf '%s'", folder);
    if (system(command) != 0) {
        fprintf(stderr, "could not remove %s\n", folder);
    }
    if (failures) {
        fprintf(stderr, "%d failures\n", failures);
        return 1;
    }
    printf("C interface: all checks passed\n");
    return 0;
}
