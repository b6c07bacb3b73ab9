#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_operations.h"
#include "shell/messages.h"

void show_change_failure() {
    // The files are as they were: say what keeps the change off them.
    show_message(change_failed_on_folder() ? FOLDER_NOT_WRITABLE : WORD_WRITE_FAILED);
}
