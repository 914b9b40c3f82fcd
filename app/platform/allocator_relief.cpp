/*
 * Trims the glibc heap with a pad of 0, so only the minimum spare space stays at its top.
 */
#include "platform/allocator_relief.h"

#include <malloc.h>

void releaseFreeHeapMemory() { malloc_trim(0); }
