// A bounded, deterministic stand-in for libFuzzer's driver: it runs every
// seed file, then mutations of them drawn from a fixed-seed generator, until
// the run count or the time limit is reached. Sanitizers report the faults.
//
//   fuzz_x --seed=N --runs=N --seconds=N corpus_dir...

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The fuzz target linked with this driver defines it. The driver ignores the return value, so a
// target reports a finding by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
    uint64_t seed = 1;
    uint64_t runs = 100000;
    uint64_t seconds = 30;
    std::vector<std::filesystem::path> corpora;
};

// True only when the whole rest of the argument is a decimal number that fits: --runs=500 sets
// 500, while --runs=, --runs=5x and --runs=-1 return false and main then rejects them as unknown
// options.
bool readFlag(std::string_view arg, std::string_view name, uint64_t& value) {
    if (arg.substr(0, name.size()) != name) {
        return false;
    }
    std::string_view digits = arg.substr(name.size());
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
}

// A xorshift generator. The sequence depends on the seed alone, so the same seed, corpus and build
// draw the same mutations again.
class Rng {
public:
    // Shifts and xors can never leave a state of zero, so a zero seed is replaced by a fixed
    // nonzero value.
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ULL) {}
    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Gives 0 to n - 1. For n of 0 it returns 0 without advancing the generator, so callers must
    // still rule out an empty range before they index with the result.
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

private:
    uint64_t state_;
};

// Values that tend to break size and count checks.
constexpr uint32_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff,
                                     0x10000, 0x7fffffff, 0x80000000u, 0xffffffffu};

// Applies one to four steps, each working on the result of the one before. A step whose condition
// fails, such as a bit flip on empty data, does nothing but still counts.
void mutate(Bytes& data, const std::vector<Bytes>& seeds, Rng& rng) {
    int steps = 1 + static_cast<int>(rng.below(4));
    for (int s = 0; s < steps; ++s) {
        switch (rng.below(8)) {
        case 0:  // flip a bit
            if (!data.empty()) {
                data[rng.below(data.size())] ^= static_cast<uint8_t>(1u << rng.below(8));
            }
            break;
        case 1:  // random byte
            if (!data.empty()) {
                data[rng.below(data.size())] = static_cast<uint8_t>(rng.next());
            }
            break;
        case 2:  // insert bytes
        {
            // The + 1 lets the bytes also go after the last one, and makes 0 a valid place in
            // empty data.
            size_t at = rng.below(data.size() + 1);
            size_t n = 1 + rng.below(8);
            Bytes extra(n);
            for (auto& b : extra) {
                b = static_cast<uint8_t>(rng.next());
            }
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
            break;
        }
        case 3:  // erase a range
            if (!data.empty()) {
                size_t at = rng.below(data.size());
                // The length is capped by what remains: at place 5 of 8 bytes it is 1 to 3, so the
                // erase ends within the data.
                size_t n = 1 + rng.below(std::min<size_t>(16, data.size() - at));
                data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                           data.begin() + static_cast<std::ptrdiff_t>(at + n));
            }
            break;
        case 4:  // truncate
            data.resize(rng.below(data.size() + 1));
            break;
        case 5:  // an interesting 32-bit value, little-endian
            if (data.size() >= 4) {
                uint32_t v = kInteresting[rng.below(std::size(kInteresting))];
                // The last start that leaves room for four bytes is size - 4. With exactly 4 bytes
                // the draw is below(1), which is 0. The size check above keeps the subtraction
                // from wrapping.
                size_t at = rng.below(data.size() - 3);
                for (int i = 0; i < 4; ++i) {
                    data[at + i] = static_cast<uint8_t>(v >> (8 * i));
                }
            }
            break;
        case 6:  // splice another seed in
            if (!seeds.empty()) {
                const Bytes& other = seeds[rng.below(seeds.size())];
                if (!other.empty()) {
                    // A nonempty run of the other seed, from a random start to at most its end.
                    // The other seed stays unchanged, as data is main's own copy.
                    size_t from = rng.below(other.size());
                    size_t n = 1 + rng.below(other.size() - from);
                    size_t at = rng.below(data.size() + 1);
                    data.insert(data.begin() + static_cast<std::ptrdiff_t>(at),
                                other.begin() + static_cast<std::ptrdiff_t>(from),
                                other.begin() + static_cast<std::ptrdiff_t>(from + n));
                }
            }
            break;
        default:  // duplicate a range
            // Data of 1 MiB or more is not grown by this step.
            if (!data.empty() && data.size() < (1u << 20)) {
                size_t at = rng.below(data.size());
                size_t n = 1 + rng.below(std::min<size_t>(64, data.size() - at));
                // The range is copied out first because a vector's insert must not be given
                // iterators into the same vector.
                Bytes copy(data.begin() + static_cast<std::ptrdiff_t>(at),
                           data.begin() + static_cast<std::ptrdiff_t>(at + n));
                data.insert(data.begin() + static_cast<std::ptrdiff_t>(rng.below(data.size() + 1)),
                            copy.begin(), copy.end());
            }
            break;
        }
    }
}

// Paths that are not directories are skipped silently. A file that cannot be opened still adds an
// empty seed, which keeps the positions of the others.
std::vector<Bytes> loadSeeds(const std::vector<std::filesystem::path>& corpora) {
    std::vector<std::filesystem::path> files;
    for (const auto& dir : corpora) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    // The generator picks seeds by index, so another order would turn the same draws into other
    // inputs.
    std::sort(files.begin(), files.end());  // same order on every file system
    std::vector<Bytes> seeds;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (readFlag(arg, "--seed=", options.seed) || readFlag(arg, "--runs=", options.runs) ||
            readFlag(arg, "--seconds=", options.seconds)) {
            continue;
        }
        if (arg.substr(0, 2) == "--") {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
        options.corpora.emplace_back(arg);
    }

    std::vector<Bytes> seeds = loadSeeds(options.corpora);
    // One empty seed stands in when nothing was loaded, so the index drawn in the loop below is
    // valid and mutation can grow inputs from nothing.
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    // The seeds first run unchanged, outside both the run count and the time limit.
    for (const Bytes& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    }

    Rng rng(options.seed);
    auto start = std::chrono::steady_clock::now();
    auto limit = std::chrono::seconds(options.seconds);
    uint64_t done = 0;
    for (; done < options.runs; ++done) {
        // The clock is read only before runs 0, 64, 128 and so on. The limit can therefore be
        // passed by up to 64 runs, and a single run that hangs is not interrupted.
        if ((done & 63) == 0 && std::chrono::steady_clock::now() - start > limit) {
            break;
        }
        // A copy, so mutations do not build up in the seeds from run to run.
        Bytes input = seeds[rng.below(seeds.size())];
        mutate(input, seeds, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    // Reached only if no run ended the process. The count is lower than the requested runs when
    // the time limit stopped the loop.
    std::printf("fuzz: %zu seeds, %llu mutated runs, no finding\n", seeds.size(),
                static_cast<unsigned long long>(done));
    return 0;
}
