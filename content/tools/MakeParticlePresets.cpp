// Build tool: writes the particle presets described in a text file as the
// engine's 128-byte little-endian preset records, one file per preset.
//
//   MakeParticlePresets PRESETS.txt OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Field name -> offsets of its floats in the record, in the order written in the text.
const std::map<std::string, std::vector<int>> kFloatFields = {
    {"lifetime", {8}},           {"life", {12, 16}},           {"direction", {20}},
    {"spread", {24}},            {"speed", {32, 36}},          {"gravity", {40, 44}},
    {"radial", {48, 52}},        {"tangential", {56, 60}},     {"size", {64, 68, 72}},
    {"spin", {76, 80, 84}},      {"colour_start", {88, 92, 96, 100}},
    {"colour_end", {104, 108, 112, 116}},                     {"variation", {120, 124}},
};

// Stores the 32 bits lowest byte first, so each record is little-endian on any host; for example
// 0x01020304 at offset 4 gives the bytes 04 03 02 01 at 4..7.
void Put(unsigned char* record, int offset, std::uint32_t bits)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

void PutFloat(unsigned char* record, int offset, float value)
{
    std::uint32_t bits;
    // Copying the float's bytes into an integer gives its IEEE bit pattern without a pointer cast,
    // which would break strict aliasing; Put then lays those bits out little-endian.
    std::memcpy(&bits, &value, sizeof bits);
    Put(record, offset, bits);
}

bool Write(const std::string& folder, const std::string& name, const unsigned char* record)
{
    const std::string path = folder + "/" + name + ".psi";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(record), 128);
    // Checked after the write, so a file that failed to open and a write that failed both end up
    // here.
    if (!out) {
        std::fprintf(stderr, "MakeParticlePresets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeParticlePresets PRESETS.txt OUTPUT_FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "MakeParticlePresets: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string name;
    // Left unset until the first preset line zeroes it; fields before that line are refused, so no
    // garbage reaches a file.
    unsigned char record[128];
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string field;
        // Blank or whitespace-only lines, and lines whose first word starts with '#', are skipped.
        if (!(words >> field) || field[0] == '#')
            continue;
        if (field == "preset") {
            // A new preset writes out the previous one first, then zeroes the record, so any field
            // a preset leaves out is written as zero bits.
            if (!name.empty() && !Write(argv[2], name, record))
                return 1;
            std::memset(record, 0, sizeof record);
            if (!(words >> name)) {
                std::fprintf(stderr, "MakeParticlePresets: line %d: a preset needs a name\n", number);
                return 1;
            }
            continue;
        }
        if (name.empty()) {
            std::fprintf(stderr, "MakeParticlePresets: line %d: a field before the first preset\n", number);
            return 1;
        }
        if (field == "emission") {
            // Bytes 0..3 and 28..31 are set by no field, so they stay zero from the memset.
            long value = 0;
            if (!(words >> value)) {
                std::fprintf(stderr, "MakeParticlePresets: line %d: emission needs a number\n", number);
                return 1;
            }
            // The long is cut to its low 32 bits, so a negative number comes out in two's
            // complement.
            Put(record, 4, static_cast<std::uint32_t>(value));
            continue;
        }
        const auto found = kFloatFields.find(field);
        if (found == kFloatFields.end()) {
            std::fprintf(stderr, "MakeParticlePresets: line %d: unknown field %s\n", number, field.c_str());
            return 1;
        }
        // The numbers fill the offsets in order; "size 1 2 3" puts 1 at 64, 2 at 68 and 3 at 72.
        // Words after the needed count are ignored.
        for (int offset : found->second) {
            float value = 0.0f;
            if (!(words >> value)) {
                std::fprintf(stderr, "MakeParticlePresets: line %d: %s needs %zu numbers\n", number,
                             field.c_str(), found->second.size());
                return 1;
            }
            PutFloat(record, offset, value);
        }
    }
    // The last preset has no following preset line to write it out, so it is written here; a file
    // with no preset writes nothing and still succeeds.
    return name.empty() || Write(argv[2], name, record) ? 0 : 1;
}
