#pragma once

// Hands the heap's free pages back to the system, as the allocator's pressure
// relief does on macOS. Memory still in use is untouched.
void releaseFreeHeapMemory();
