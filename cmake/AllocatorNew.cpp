// Replaces the global new and delete of the binary it is linked into with
// mimalloc's (Windows flavour only).
#include <mimalloc-new-delete.h>
