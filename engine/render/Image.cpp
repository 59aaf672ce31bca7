/*
 * Hashes bytes and turns RGBA pixels into a PNG file held in memory, then writes it to disk. Rows
 * are gathered with a filter byte each, compressed into one deflate block through a bit writer,
 * and wrapped in checksummed chunks. WritePng checks the image's dimensions and buffer size before
 * encoding, while EncodePng relies on its caller for that.
 */
#include "engine/render/Image.h"

#include <array>
#include <cstdio>

#include "engine/core/Log.h"

namespace ember {

uint64_t Fnv1a64(const uint8_t* data, size_t size) {
    // The xor comes before the multiply, which wraps modulo 2^64; swapping them would change every
    // hash. Empty input returns the starting value.
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Eight steps work one whole byte through the reflected polynomial, so Crc32 can
            // consume a byte per lookup.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    const auto& t = CrcTable();
    // Inverting on entry and exit lets a previous result be passed back as crc to continue over
    // more data.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // PNG stores integers high byte first, whatever the machine's own order.
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    PutU32(out, uint32_t(body.size()));
    // The checksum covers type and body but not the length, so the start is taken after the length
    // is written.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// Bit writer for deflate (least significant bit first).
struct Bits {
    std::vector<uint8_t>& out;
    uint32_t acc = 0;
    int count = 0;
    void Put(uint32_t value, int n) {
        // Fewer than 8 bits stay pending between calls, so the 13 bits of the longest field still
        // fit in acc. The value must have no bits above n, or they would corrupt the next field.
        acc |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            count -= 8;
        }
    }
    // Huffman codes are sent most significant bit first.
    void PutReversed(uint32_t code, int n) {
        uint32_t r = 0;
        // Mirrors the code so that Put's low-first order sends its top bit first: 110 becomes 011.
        for (int i = 0; i < n; ++i) r |= ((code >> i) & 1u) << (n - 1 - i);
        Put(r, n);
    }
    void Flush() {
        // The last partial byte is padded with zero bits in its upper end.
        if (count > 0) out.push_back(uint8_t(acc));
        acc = 0;
        count = 0;
    }
};

// Deflate's fixed code: symbols below 256 are bytes, 256 ends the block and higher ones are match
// lengths. Byte 65 becomes 0x30 + 65 = 0x71 in 8 bits.
void FixedLiteral(Bits& b, int sym) {
    if (sym < 144)
        b.PutReversed(uint32_t(0x30 + sym), 8);
    else if (sym < 256)
        b.PutReversed(uint32_t(0x190 + sym - 144), 9);
    else if (sym < 280)
        b.PutReversed(uint32_t(sym - 256), 7);
    else
        b.PutReversed(uint32_t(0xC0 + sym - 280), 8);
}

// Base and extra tables share an index, and the bases must stay ascending because PutMatch scans
// down from the end for the first one that fits.
constexpr int kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void PutMatch(Bits& b, int len, int dist) {
    int li = 28;
    while (kLenBase[li] > len) --li;
    // Length 20 picks base 19 at index 12, so it sends symbol 269 and then the remainder 1 in 2
    // extra bits. Extra bits go low bit first, unlike the codes. A length below 3 would run the
    // scan off the table.
    FixedLiteral(b, 257 + li);
    b.Put(uint32_t(len - kLenBase[li]), kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > dist) --di;
    b.PutReversed(uint32_t(di), 5);
    b.Put(uint32_t(dist - kDistBase[di]), kDistExtra[di]);
}

// One fixed-Huffman block with a hash-chain-free matcher: for each position we only
// try the previous pixel and the pixel above, which is where screenshots repeat.
void Deflate(const std::vector<uint8_t>& raw, size_t rowBytes, std::vector<uint8_t>& out) {
    Bits b{out};
    b.Put(1, 1);  // final block
    b.Put(1, 2);  // fixed Huffman
    size_t n = raw.size(), i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        const size_t candidates[2] = {4, rowBytes};
        for (size_t dist : candidates) {
            // A distance may not reach before the start of the data or beyond deflate's 32768 byte
            // window. Rows of 8192 pixels take 32769 bytes with their filter byte, so they match
            // only the previous pixel.
            if (dist == 0 || dist > 32768 || dist > i) continue;
            size_t len = 0;
            while (len < 258 && i + len < n && raw[i + len] == raw[i + len - dist]) ++len;
            if (int(len) > bestLen) {
                bestLen = int(len);
                bestDist = int(dist);
            }
        }
        // Deflate has no match shorter than 3 bytes, so those go out as literals.
        if (bestLen >= 3) {
            PutMatch(b, bestLen, bestDist);
            i += size_t(bestLen);
        } else {
            FixedLiteral(b, raw[i]);
            ++i;
        }
    }
    FixedLiteral(b, 256);
    b.Flush();
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& img) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutU32(ihdr, uint32_t(img.width));
    PutU32(ihdr, uint32_t(img.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    Chunk(out, "IHDR", ihdr);

    size_t rowBytes = size_t(img.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(img.height));
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);  // filter: none
        const uint8_t* row = img.pixels.data() + size_t(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // The row distance includes the filter byte; without it the matcher would compare against the
    // wrong column of the row above.
    Deflate(raw, rowBytes + 1, z);
    // Adler-32 covers the uncompressed bytes and follows the deflate data. Reducing at each byte
    // keeps both sums below 65521, so they fit 16 bits each.
    uint32_t a = 1, bsum = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521u;
        bsum = (bsum + a) % 65521u;
    }
    PutU32(z, (bsum << 16) | a);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const Image& img) {
    // The sign tests come first because a negative size cast to size_t would become huge. The
    // exact size match keeps EncodePng's row copies inside the pixel buffer.
    if (img.width <= 0 || img.height <= 0 ||
        img.pixels.size() != size_t(img.width) * size_t(img.height) * 4) {
        Log::Warning("png: empty or malformed image for " + path);
        return false;
    }
    std::vector<uint8_t> data = EncodePng(img);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Warning("png: cannot open " + path);
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Buffered data can still fail to reach the disk at close, so that result counts too. fclose
    // stands first so the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) Log::Warning("png: write failed for " + path);
    return ok;
}

}  // namespace ember
