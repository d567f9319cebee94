/* The editor core's only entry: plain C functions and types.
 * Every function that touches the core must be called from one thread at a
 * time; the reply of qor_editor_send is valid until the next send. */
#ifndef QOR_EDITOR_CORE_C_H
#define QOR_EDITOR_CORE_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One highlight token of trigger text: kind, then start and length in bytes,
 * in UTF-16 code units and in characters. 28 bytes, no padding. */
typedef struct QorEditorTriggerToken {
    uint32_t kind;
    uint32_t byte_start;
    uint32_t byte_length;
    uint32_t utf16_start;
    uint32_t utf16_length;
    uint32_t character_start;
    uint32_t character_length;
} QorEditorTriggerToken;

/* One problem an Apply of a trigger's text would meet: line and column from 1
 * within the text (0 and 0 for a refusal without a place), the length and the
 * message (UTF-8, valid until the next qor_editor_check_trigger_text). */
typedef struct QorEditorTriggerProblem {
    int32_t line;
    int32_t column;
    int32_t length;
    const char* message;
} QorEditorTriggerProblem;

int qor_editor_initialize(const char* db_path);
/* Why the last qor_editor_initialize made no core, naming the store: another
   editor holding it, "permission denied", "no space left on device", ...;
   empty after a start that worked. */
const char* qor_editor_start_error(void);
/* 1 when the last qor_editor_initialize was refused because another live
   editor holds the store; the app then leaves without touching it. */
int qor_editor_store_in_use(void);
const char* qor_editor_send(const char* line);
void qor_editor_update(void);
int qor_editor_pending_work(void);
/* Why the store cannot be written, where the store itself cannot say so:
   while it cannot take even the error row of a map open or new map that
   failed (its map row still reads "loading"), and else from a write of the
   core's it refused (a command's, or a job's whose edits the core then took
   back) until it takes a write again. "cannot write the store <path>:
   <reason>", or empty; valid until the next call. */
const char* qor_editor_store_failure(void);
/* Why an open failed, while the core, which dropped its map for it (a map
   open, a new map, or a game open that took the map with it), cannot get even
   the error row into the store: the store still shows a map the core no
   longer holds. The store's reason as qor_editor_store_failure gives it, or
   empty; valid until the next call. */
const char* qor_editor_unstored_open_failure(void);
/* While the core holds a map it kept through an open the store refused and
   the store does not show it yet: "<name> is kept with its edits; it shows
   again once the store takes writes", as GET /state says it; else empty.
   *path, when not null, gets the kept map's file (empty when none). Both
   valid until the next call. */
const char* qor_editor_kept_map(const char** path);
/* The edits of the open map as the core holds them, which the store's map
   row shows only once it takes the write that records them (a stroke the
   store refused part way keeps the part it took first): 1 when the map
   differs from its saved state, else 0, with *undo_count and *redo_count
   (when not null) its undo and redo steps; -1, and 0 steps, while no map's
   open has ended (none, or one still opening). */
int qor_editor_edit_state(int32_t* undo_count, int32_t* redo_count);
/* Why the last work the core took and then could not do failed (a save that
   wrote nothing, an edit the store refused), also where the store could not
   take its note: the work's own note, else "error: " and the store's reason;
   empty before any. *serial, when not null, gets a number raised with each
   such failure. Valid until the next call. */
const char* qor_editor_work_failure(uint64_t* serial);
/* The serial of the editor's note as the core holds it, which the store's
   editor row shows only once it takes the write. It moves with every note
   the core sets; work the store refused and the core took back puts back
   the note, and the serial, it had before that work. 0 without a core. */
int64_t qor_editor_note_serial(void);
/* The editor's note as GET /state says it, for the window to say the same:
   the store's editor row, or the core's own note where that row lags it,
   or "error: <reason>" for the store's last refusal of work, which stays
   said over the note the work left until the core sets a later note or the
   store takes a write of a later line. *kind ("info", "warning", "error" or
   empty) and *serial (the store's, while the refusal is said), when not
   null, get its level and serial. Empty, "" and 0 without a core. Valid
   until the next call. */
const char* qor_editor_note(const char** kind, int64_t* serial);
const char* qor_editor_db_path(void);
void qor_editor_shutdown(void);
int qor_editor_agent_port(void);
void qor_editor_agent_loop_adopt(void* loop);
const char* qor_editor_get_version(void);
const char* qor_editor_sqlite_version(void);
int qor_editor_trigger_tokens(const char* text, int length, QorEditorTriggerToken* out, int capacity);
const char* qor_editor_trigger_token_kind_name(int kind);
/* Checks `text` as the new text of the trigger `name` against the open map
 * (its objects, areas and string labels) as Apply would, changing nothing:
 * the refusal Apply would meet, else the trigger's check errors. Returns how
 * many problems there are and writes at most `capacity` of them; -1 when no
 * map is open or the text cannot be checked. */
int qor_editor_check_trigger_text(const char* name, const char* text, QorEditorTriggerProblem* out, int capacity);

#ifdef __cplusplus
}
#endif

#endif
