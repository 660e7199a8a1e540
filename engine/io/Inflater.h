#pragma once
// Raw DEFLATE decoding (RFC 1951: stored, fixed-Huffman and dynamic-Huffman blocks; no zlib or
// gzip wrapper, no checksum) into a caller's buffer of known size, for the compressed chunks of
// the packs.
//
// A stream counts only when its final block ends with exactly destinationLength bytes produced.
// Everything else fails: truncated input, block type 3, a stored length whose complement is
// wrong, over-subscribed code lengths, repeat codes that run past the code lengths, codes outside
// the tables, distances reaching before the start of the output, and output that would not fit
// or would fall short. Incomplete code sets are accepted; their unused codes fail when met.

#include <cstddef>
#include <cstdint>

class Inflater {
public:
    // 1 on success, 0 on failure. A null buffer or a zero length on either side fails at once.
    // The decoder never writes outside destination[0, destinationLength) (a terminator after it
    // stays untouched); on failure the destination holds unspecified bytes. Reentrant.
    static int Inflate(
        const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t destinationLength);
};
