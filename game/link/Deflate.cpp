// The game's own raw deflate writer (RFC 1951): LZ77 over a 32 KiB window with hash chains and
// zlib's lazy match, then one dynamic Huffman block per run of symbols. Integers only, every
// choice decided by a total order, so the desktop, the program under node and the page write the
// same bytes for the same machine: a machine's link is the same everywhere.
#include "game/link/Compression.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kHashBits = 15;
// How many earlier places of the same hash a match search looks at, and the match that is long
// enough to stop looking for a longer one at the next byte (zlib's level 9: 4096, 258).
constexpr int kMaxChain = 4096;
constexpr std::size_t kGoodEnough = 258;
// Symbols in one block, each with its own Huffman codes.
constexpr std::size_t kBlockSymbols = 1u << 16;

constexpr int kLiteralCodes = 286; // 0-255 bytes, 256 the block's end, 257-285 lengths
constexpr int kEndOfBlock = 256;
constexpr int kDistanceCodes = 30;
constexpr int kLengthCodeCodes = 19;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxLengthCodeBits = 7;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths of the code-length code are sent.
constexpr std::array<std::uint8_t, kLengthCodeCodes> kLengthCodeOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A literal (distance 0) or a match.
struct Symbol {
    std::uint16_t lengthOrByte;
    std::uint16_t distance;
};

class BitWriter {
public:
    // count bits of value, lowest first.
    void put(std::uint32_t value, int count) {
        mBits |= static_cast<std::uint64_t>(value) << mCount;
        mCount += count;
        while (mCount >= 8) {
            mOut += static_cast<char>(mBits & 0xff);
            mBits >>= 8;
            mCount -= 8;
        }
    }
    // A Huffman code: its bits go out from the highest.
    void putCode(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) {
            reversed = (reversed << 1) | ((code >> i) & 1u);
        }
        put(reversed, length);
    }
    std::string finish() {
        if (mCount > 0) {
            mOut += static_cast<char>(mBits & 0xff);
        }
        return std::move(mOut);
    }

private:
    std::string mOut;
    std::uint64_t mBits = 0;
    int mCount = 0;
};

// Code lengths of at most maxBits for the frequencies: Huffman's, from leaves ordered by
// (frequency, symbol) and a second queue of joined nodes, a leaf first on a tie. Too long a code
// halves the frequencies (keeping every used symbol at 1 or more) and starts again. Every code
// has at least two used symbols, so the code is complete.
std::vector<int> codeLengths(std::vector<std::uint32_t> frequency, int maxBits) {
    const int n = static_cast<int>(frequency.size());
    int used = 0;
    for (std::uint32_t f : frequency) {
        used += f > 0 ? 1 : 0;
    }
    for (int s = 0; used < 2 && s < n; ++s) {
        if (frequency[s] == 0) {
            frequency[s] = 1;
            ++used;
        }
    }
    for (;;) {
        std::vector<int> leaves;
        for (int s = 0; s < n; ++s) {
            if (frequency[s] > 0) {
                leaves.push_back(s);
            }
        }
        std::sort(leaves.begin(), leaves.end(), [&](int a, int b) {
            return frequency[a] != frequency[b] ? frequency[a] < frequency[b] : a < b;
        });
        // Nodes 0..n-1 are the symbols, n.. the joined ones.
        std::vector<std::uint64_t> weight(frequency.begin(), frequency.end());
        std::vector<int> parent(static_cast<std::size_t>(n) * 2, -1);
        std::vector<int> joined;
        std::size_t nextLeaf = 0, nextJoined = 0;
        auto take = [&]() {
            const bool leaf = nextLeaf < leaves.size() &&
                              (nextJoined == joined.size() ||
                               weight[leaves[nextLeaf]] <= weight[joined[nextJoined]]);
            return leaf ? leaves[nextLeaf++] : joined[nextJoined++];
        };
        for (std::size_t k = 1; k < leaves.size(); ++k) {
            const int a = take();
            const int b = take();
            const int node = static_cast<int>(weight.size());
            weight.push_back(weight[a] + weight[b]);
            parent[a] = node;
            parent[b] = node;
            joined.push_back(node);
        }
        std::vector<int> lengths(n, 0);
        int longest = 0;
        for (int s : leaves) {
            int depth = 0;
            for (int node = s; parent[node] >= 0; node = parent[node]) {
                ++depth;
            }
            lengths[s] = depth;
            longest = std::max(longest, depth);
        }
        if (longest <= maxBits) {
            return lengths;
        }
        for (std::uint32_t& f : frequency) {
            f = f > 0 ? std::max<std::uint32_t>(1, f / 2) : 0;
        }
    }
}

// The canonical codes of code lengths (RFC 1951, 3.2.2).
std::vector<std::uint32_t> canonicalCodes(const std::vector<int>& lengths) {
    std::array<std::uint32_t, kMaxCodeBits + 2> count{};
    for (int length : lengths) {
        ++count[length];
    }
    count[0] = 0;
    std::array<std::uint32_t, kMaxCodeBits + 2> next{};
    std::uint32_t code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] > 0) {
            codes[s] = next[lengths[s]]++;
        }
    }
    return codes;
}

int lengthCode(int length) {
    int code = 28;
    while (kLengthBase[code] > length) {
        --code;
    }
    return code;
}

int distanceCode(int distance) {
    int code = 29;
    while (kDistanceBase[code] > distance) {
        --code;
    }
    return code;
}

// The literal and distance code lengths, run-length coded: a code-length symbol and its extra
// bits (16: the last length 3-6 times, 17: zeros 3-10 times, 18: zeros 11-138 times).
std::vector<std::pair<int, int>> runLengths(const std::vector<int>& lengths) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < lengths.size();) {
        const int length = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == length) {
            ++run;
        }
        std::size_t left = run;
        if (length == 0) {
            while (left >= 11) {
                const std::size_t take = std::min<std::size_t>(left, 138);
                out.emplace_back(18, static_cast<int>(take - 11));
                left -= take;
            }
            if (left >= 3) {
                out.emplace_back(17, static_cast<int>(left - 3));
                left = 0;
            }
        } else {
            out.emplace_back(length, 0);
            --left;
            while (left >= 3) {
                const std::size_t take = std::min<std::size_t>(left, 6);
                out.emplace_back(16, static_cast<int>(take - 3));
                left -= take;
            }
        }
        for (; left > 0; --left) {
            out.emplace_back(length, 0);
        }
        i += run;
    }
    return out;
}

void writeBlock(BitWriter& bits, const Symbol* symbols, std::size_t count, bool last) {
    std::vector<std::uint32_t> literalFrequency(kLiteralCodes, 0);
    std::vector<std::uint32_t> distanceFrequency(kDistanceCodes, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (symbols[i].distance == 0) {
            ++literalFrequency[symbols[i].lengthOrByte];
        } else {
            ++literalFrequency[257 + lengthCode(symbols[i].lengthOrByte)];
            ++distanceFrequency[distanceCode(symbols[i].distance)];
        }
    }
    literalFrequency[kEndOfBlock] = 1;
    const std::vector<int> literalLengths = codeLengths(literalFrequency, kMaxCodeBits);
    const std::vector<int> distanceLengths = codeLengths(distanceFrequency, kMaxCodeBits);
    int literals = kLiteralCodes;
    while (literals > 257 && literalLengths[literals - 1] == 0) {
        --literals;
    }
    int distances = kDistanceCodes;
    while (distances > 1 && distanceLengths[distances - 1] == 0) {
        --distances;
    }
    std::vector<int> allLengths(literalLengths.begin(), literalLengths.begin() + literals);
    allLengths.insert(allLengths.end(), distanceLengths.begin(),
                      distanceLengths.begin() + distances);
    const std::vector<std::pair<int, int>> runs = runLengths(allLengths);
    std::vector<std::uint32_t> runFrequency(kLengthCodeCodes, 0);
    for (const auto& run : runs) {
        ++runFrequency[run.first];
    }
    const std::vector<int> runLengthsOfCode = codeLengths(runFrequency, kMaxLengthCodeBits);
    int lengthCodes = kLengthCodeCodes;
    while (lengthCodes > 4 && runLengthsOfCode[kLengthCodeOrder[lengthCodes - 1]] == 0) {
        --lengthCodes;
    }

    bits.put(last ? 1 : 0, 1);
    bits.put(2, 2); // dynamic Huffman codes
    bits.put(static_cast<std::uint32_t>(literals - 257), 5);
    bits.put(static_cast<std::uint32_t>(distances - 1), 5);
    bits.put(static_cast<std::uint32_t>(lengthCodes - 4), 4);
    for (int i = 0; i < lengthCodes; ++i) {
        bits.put(static_cast<std::uint32_t>(runLengthsOfCode[kLengthCodeOrder[i]]), 3);
    }
    const std::vector<std::uint32_t> runCodes = canonicalCodes(runLengthsOfCode);
    for (const auto& [symbol, extra] : runs) {
        bits.putCode(runCodes[symbol], runLengthsOfCode[symbol]);
        if (symbol == 16) {
            bits.put(static_cast<std::uint32_t>(extra), 2);
        } else if (symbol == 17) {
            bits.put(static_cast<std::uint32_t>(extra), 3);
        } else if (symbol == 18) {
            bits.put(static_cast<std::uint32_t>(extra), 7);
        }
    }

    const std::vector<std::uint32_t> literalCodes = canonicalCodes(literalLengths);
    const std::vector<std::uint32_t> distanceCodes = canonicalCodes(distanceLengths);
    for (std::size_t i = 0; i < count; ++i) {
        const Symbol& s = symbols[i];
        if (s.distance == 0) {
            bits.putCode(literalCodes[s.lengthOrByte], literalLengths[s.lengthOrByte]);
            continue;
        }
        const int lc = lengthCode(s.lengthOrByte);
        bits.putCode(literalCodes[257 + lc], literalLengths[257 + lc]);
        bits.put(static_cast<std::uint32_t>(s.lengthOrByte - kLengthBase[lc]), kLengthExtra[lc]);
        const int dc = distanceCode(s.distance);
        bits.putCode(distanceCodes[dc], distanceLengths[dc]);
        bits.put(static_cast<std::uint32_t>(s.distance - kDistanceBase[dc]), kDistanceExtra[dc]);
    }
    bits.putCode(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

// The data as literals and matches.
class Matcher {
public:
    explicit Matcher(const std::string& data)
        : mData(reinterpret_cast<const unsigned char*>(data.data())), mSize(data.size()),
          mHead(std::size_t(1) << kHashBits, kNone), mPrevious(kWindow, kNone) {}

    std::vector<Symbol> symbols() {
        std::vector<Symbol> out;
        std::size_t pos = 0;
        std::size_t length = 0, distance = 0;
        bool haveMatch = false; // a match found at pos - 1, waiting for the lazy look at pos
        while (pos < mSize) {
            std::size_t nextLength = 0, nextDistance = 0;
            if (!(haveMatch && length >= kGoodEnough)) {
                longestMatch(pos, nextLength, nextDistance);
            }
            insert(pos);
            if (haveMatch && nextLength <= length) {
                // The match found one byte earlier is as good: take it.
                out.push_back(
                    {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
                const std::size_t end = pos - 1 + length;
                for (++pos; pos < end; ++pos) {
                    insert(pos);
                }
                haveMatch = false;
                continue;
            }
            if (haveMatch) {
                out.push_back({mData[pos - 1], 0}); // the later match is longer
            }
            if (nextLength >= kMinMatch) {
                haveMatch = true;
                length = nextLength;
                distance = nextDistance;
            } else {
                haveMatch = false;
                out.push_back({mData[pos], 0});
            }
            ++pos;
        }
        if (haveMatch) {
            out.push_back(
                {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
        }
        return out;
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;

    std::size_t hash(std::size_t pos) const {
        const std::uint32_t three = (std::uint32_t(mData[pos]) << 16) |
                                    (std::uint32_t(mData[pos + 1]) << 8) | mData[pos + 2];
        return (three * 2654435761u) >> (32 - kHashBits);
    }

    void insert(std::size_t pos) {
        if (pos + kMinMatch > mSize) {
            return;
        }
        const std::size_t h = hash(pos);
        mPrevious[pos % kWindow] = mHead[h];
        mHead[h] = pos;
    }

    // The longest match for the bytes at pos among the earlier places of its hash, the nearest
    // first; a longer one wins, an equal one does not.
    void longestMatch(std::size_t pos, std::size_t& best, std::size_t& bestDistance) const {
        best = 0;
        bestDistance = 0;
        if (pos + kMinMatch > mSize) {
            return;
        }
        const std::size_t limit = std::min(kMaxMatch, mSize - pos);
        std::size_t candidate = mHead[hash(pos)];
        for (int chain = 0; chain < kMaxChain && candidate != kNone; ++chain) {
            if (pos - candidate > kWindow - 1) {
                break;
            }
            std::size_t length = 0;
            while (length < limit && mData[candidate + length] == mData[pos + length]) {
                ++length;
            }
            if (length > best && length >= kMinMatch) {
                best = length;
                bestDistance = pos - candidate;
                if (length == limit) {
                    break;
                }
            }
            const std::size_t earlier = mPrevious[candidate % kWindow];
            if (earlier == kNone || earlier >= candidate) {
                break; // the slot was reused for a later place: the chain ends
            }
            candidate = earlier;
        }
    }

    const unsigned char* mData;
    std::size_t mSize;
    std::vector<std::size_t> mHead;
    std::vector<std::size_t> mPrevious;
};

} // namespace

std::string deflateRaw(const std::string& data) {
    const std::vector<Symbol> symbols = Matcher(data).symbols();
    BitWriter bits;
    std::size_t done = 0;
    do {
        const std::size_t count = std::min(kBlockSymbols, symbols.size() - done);
        writeBlock(bits, symbols.data() + done, count, done + count == symbols.size());
        done += count;
    } while (done < symbols.size());
    return bits.finish();
}
