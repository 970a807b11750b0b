#pragma once
// The C allocator keeps what the program frees for its next allocations: the pages a closed view
// used stay resident long after it is gone. This gives them back to the system.

namespace platform {

// A moment from now, on the application object's thread (call it there): what the allocator holds
// free in every arena goes back to the system. Calls within that moment make one return. A page
// frees most of what it held only after it is gone (its children, the pictures its threads drew),
// hence the moment. Nothing where the allocator cannot do it, or before the application exists.
void ReturnFreedMemorySoon();

} // namespace platform
