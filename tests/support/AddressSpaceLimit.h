#pragma once
// Running out of memory on purpose: while an AddressSpaceLimit lives, the process may map only
// `headroom` bytes more than it has mapped already (the soft RLIMIT_AS), as on a machine whose
// memory is all but gone. An allocation that needs a new mapping larger than that fails the way it
// does there: operator new throws std::bad_alloc, malloc (and with it a GL driver) returns null.
// Memory the C library kept from earlier frees may still serve smaller allocations, so a case meant
// to fail asks for more than 32 MB at once (the largest block the library takes from its heap).
// Every thread of the process is limited alike: use it in a child process that runs one test
// (SpawnSelf), never beside other tests.

#include <cstddef>
#include <sys/resource.h>

namespace tmtest {

// Whether running out can be shown so: AddressSanitizer's operator new ends the process when
// memory runs out instead of throwing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanRunOutOfMemory = false;
#else
constexpr bool kCanRunOutOfMemory = true;
#endif

class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t headroom);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_previous = {};
};

} // namespace tmtest
