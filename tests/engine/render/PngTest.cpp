/*
 * Checks the PNG encoder by decoding its output with a small independent reader and comparing
 * pixels. Decode walks the chunks, verifies their checksums, gathers the compressed data and hands
 * it to Inflate, which unpacks it through Reader and checks the trailing Adler-32. The rows are
 * then stripped of their filter byte and put back into an Image. Format errors show up as test
 * failures or as exceptions, so the reader accepts just the subset it knows. A separate test pins
 * the FNV-1a hash to known values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "engine/render/Image.h"

using namespace ember;

namespace {

// Just enough of a PNG reader to check our encoder: chunk CRCs, zlib header and
// Adler-32, and inflate of stored and fixed-Huffman blocks.
struct Reader {
    // Held by reference: the bytes must outlive the reader.
    const std::vector<uint8_t>& d;
    size_t pos = 0;
    // Next bit to take from d[pos], 0 to 7, counted from the lowest bit. At 8 it wraps to 0 and
    // pos moves on, so bit 0 means the reader stands on a byte boundary.
    int bit = 0;
    uint32_t Bit() {
        if (pos >= d.size()) throw std::runtime_error("inflate ran past the end");
        uint32_t b = (d[pos] >> bit) & 1u;
        if (++bit == 8) {
            bit = 0;
            ++pos;
        }
        return b;
    }
    // The first bit read becomes the lowest: 1, 1, 0 gives 3. With n = 0 it consumes nothing and
    // returns 0, which lengths and distances without extra bits rely on.
    uint32_t Bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= Bit() << i;
        return v;
    }
};

// Huffman codes arrive highest bit first, the reverse of Bits, so the code grows by shifting left.
// Lengths of 7, 8 and 9 bits are tried in turn; no short code is the start of a longer one, so the
// first range that fits is the right one.
int FixedSymbol(Reader& r) {
    uint32_t code = 0;
    for (int i = 0; i < 7; ++i) code = (code << 1) | r.Bit();
    // Seven-bit codes 0 to 0x17 are symbols 256 to 279, with 256 ending the block.
    if (code <= 0x17) return 256 + int(code);
    code = (code << 1) | r.Bit();
    // Literals 0 to 143: code 0x71 is 0x41, the letter A.
    if (code >= 0x30 && code <= 0xBF) return int(code - 0x30);
    if (code >= 0xC0 && code <= 0xC7) return 280 + int(code - 0xC0);
    code = (code << 1) | r.Bit();
    // What remains are the nine-bit codes 0x190 to 0x1FF, literals 144 to 255.
    return 144 + int(code - 0x190);
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z) {
    // Indexed by symbol minus 257. Symbol 266 has index 9: base 13 with one extra bit, so a length
    // of 13 or 14.
    static const int lenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Indexed by the distance code: code 10 has base 33 and four extra bits, covering 33 to 48.
    static const int distBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int distExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // The two header bytes, read as one big-endian number, must divide by 31: 0x78 0x01 is 30721,
    // or 31 x 991.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
    Reader r{z, 2, 0};
    std::vector<uint8_t> out;
    for (bool last = false; !last;) {
        last = r.Bits(1);
        uint32_t type = r.Bits(2);
        if (type == 0) {
            // A stored block's length starts on a byte boundary, so the rest of a begun byte is
            // dropped. When bit is already 0, moving on would skip the first length byte.
            if (r.bit) {
                r.bit = 0;
                ++r.pos;
            }
            uint32_t len = z[r.pos] | (z[r.pos + 1] << 8);
            // Steps over the two length bytes and the two holding their complement.
            r.pos += 4;
            out.insert(out.end(), z.begin() + std::ptrdiff_t(r.pos), z.begin() + std::ptrdiff_t(r.pos + len));
            r.pos += len;
        } else if (type == 1) {
            for (;;) {
                int sym = FixedSymbol(r);
                if (sym < 256) {
                    out.push_back(uint8_t(sym));
                } else if (sym == 256) {
                    break;
                } else {
                    int li = sym - 257;
                    int len = lenBase[li] + int(r.Bits(lenExtra[li]));
                    uint32_t dc = 0;
                    // The five-bit distance code is a Huffman code too, so it is read highest bit
                    // first, while its extra bits go through Bits.
                    for (int i = 0; i < 5; ++i) dc = (dc << 1) | r.Bit();
                    int dist = distBase[dc] + int(r.Bits(distExtra[dc]));
                    if (dist > int(out.size())) throw std::runtime_error("distance before start");
                    // Copied byte by byte because a match may overlap its own output: distance 1
                    // and length 5 repeat the last byte five times. out.size() grows with each
                    // push, which moves the source along.
                    for (int i = 0; i < len; ++i) out.push_back(out[out.size() - size_t(dist)]);
                }
            }
        } else {
            throw std::runtime_error("unexpected block type");
        }
    }
    // The checksum starts at the next whole byte after the last block.
    if (r.bit) ++r.pos;
    // Adler-32 starts at a = 1, b = 0. The single byte 97 makes both 98, stored as 0x00620062.
    uint32_t a = 1, b = 0;
    for (uint8_t v : out) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    uint32_t stored = (uint32_t(z[r.pos]) << 24) | (uint32_t(z[r.pos + 1]) << 16) |
                      (uint32_t(z[r.pos + 2]) << 8) | z[r.pos + 3];
    EXPECT_EQ(stored, (b << 16) | a) << "adler-32";
    return out;
}

// Bitwise CRC-32, lowest bit first: the register starts as all ones and is inverted at the end, as
// PNG requires.
uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

uint32_t U32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Decodes the image our encoder writes (RGBA8, filter 0 rows).
Image Decode(const std::vector<uint8_t>& png) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), sig, 8), 0);
    Image img;
    std::vector<uint8_t> z;
    size_t p = 8;
    bool ended = false;
    // A chunk is its data plus 12 bytes: length, type and checksum, four each.
    while (p + 12 <= png.size()) {
        uint32_t len = U32(&png[p]);
        std::string type(reinterpret_cast<const char*>(&png[p + 4]), 4);
        // The checksum covers type and data but not the length field, hence the start at p + 4 and
        // the len + 4 bytes.
        EXPECT_EQ(U32(&png[p + 8 + len]), Crc(&png[p + 4], len + 4)) << type;
        if (type == "IHDR") {
            img.width = int(U32(&png[p + 8]));
            img.height = int(U32(&png[p + 12]));
            // Eight bits per channel and, in the next byte, colour type 6, which is RGBA. The row
            // arithmetic below depends on both.
            EXPECT_EQ(png[p + 16], 8);
            EXPECT_EQ(png[p + 17], 6);
        } else if (type == "IDAT") {
            // The compressed stream may be split over several IDAT chunks, so they are joined
            // first and inflated after the loop.
            z.insert(z.end(), png.begin() + std::ptrdiff_t(p + 8), png.begin() + std::ptrdiff_t(p + 8 + len));
        } else if (type == "IEND") {
            ended = true;
        }
        p += 12 + len;
    }
    EXPECT_TRUE(ended);
    std::vector<uint8_t> raw = Inflate(z);
    // One filter byte precedes the four bytes per pixel: a row 3 pixels wide takes 13 bytes.
    size_t row = size_t(img.width) * 4 + 1;
    EXPECT_EQ(raw.size(), row * size_t(img.height));
    img.pixels.clear();
    for (int y = 0; y < img.height; ++y) {
        EXPECT_EQ(raw[size_t(y) * row], 0);
        img.pixels.insert(img.pixels.end(), raw.begin() + std::ptrdiff_t(size_t(y) * row + 1),
                          raw.begin() + std::ptrdiff_t(size_t(y + 1) * row));
    }
    return img;
}

Image Pattern(int w, int h, int kind) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.At(x, y);
            switch (kind) {
                case 0:
                    p[0] = p[1] = p[2] = p[3] = 0;
                    break;  // all equal: long matches
                case 1:
                    // Sums wrap at 256, so neighbouring pixels differ and the encoder finds little
                    // to repeat.
                    p[0] = uint8_t(x * 7 + y * 13);
                    p[1] = uint8_t(x ^ y);
                    p[2] = uint8_t(y * 3);
                    p[3] = 255;
                    break;
                default:
                    p[0] = uint8_t((x / 5 + y / 3) % 2 * 255);
                    p[1] = 40;
                    p[2] = uint8_t(x);
                    p[3] = uint8_t(y * 2);
                    break;
            }
        }
    return img;
}

}  // namespace

TEST(Png, EncodedImagesDecodeToTheSamePixels) {
    struct Case {
        int w, h, kind;
    };
    // Sizes cover 1-pixel images, rows longer than a match, and pictures beyond one 32 KiB window.
    const Case cases[] = {{1, 1, 1}, {3, 2, 0}, {300, 7, 0}, {97, 61, 1}, {200, 150, 2}, {5000, 3, 2}};
    // 200 x 150 makes 150 x 801 = 120150 raw bytes, well past 32768. A row of 300 equal pixels has
    // 1201 bytes, several times the longest match of 258.
    for (const Case& c : cases) {
        Image img = Pattern(c.w, c.h, c.kind);
        Image back = Decode(EncodePng(img));
        EXPECT_EQ(back.width, c.w);
        EXPECT_EQ(back.height, c.h);
        EXPECT_TRUE(back.pixels == img.pixels) << c.w << "x" << c.h << " kind " << c.kind;
    }
}

TEST(Png, Fnv1aMatchesKnownValues) {
    // Empty input leaves the hash at its starting value, and a null pointer is accepted with
    // length 0.
    EXPECT_EQ(Fnv1a64(nullptr, 0), 0xcbf29ce484222325ull);
    const uint8_t a[] = {'a'};
    EXPECT_EQ(Fnv1a64(a, 1), 0xaf63dc4c8601ec8cull);
}
