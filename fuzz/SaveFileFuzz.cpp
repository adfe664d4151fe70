// Player state files and the profile list: what passes its check is saved,
// and the saved file passes again with the same contents.
#include "Brackwen/Core/XMLDocument.h"
#include "Brackwen/Saving/Player/StateFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/files/Files.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A state file that loads must save. Reloading and resaving that save must give the same text, and
// any failure here aborts so the fuzzer reports it.
void StateFileRoundTrip(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "player_state.xml");
    std::unique_ptr<Brackwen::SPlayer> player = Brackwen::LoadPlayerStateFile("player", path);
    if (!player)
        return;
    if (!Brackwen::SavePlayerStateFile(*player))
        std::abort();
    std::string saved;
    platform::ReadWholeFile(path, saved, platform::ReadLimit::Text);
    std::unique_ptr<Brackwen::SPlayer> again = Brackwen::LoadPlayerStateFile("player", path);
    if (!again || !Brackwen::SavePlayerStateFile(*again))
        std::abort();
    std::string savedAgain;
    platform::ReadWholeFile(path, savedAgain, platform::ReadLimit::Text);
    // `saved` is read after the first save and `savedAgain` after the reload and resave; the two
    // must match byte for byte.
    if (saved != savedAgain)
        std::abort();
}

void ProfileListRoundTrip(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "users.xml");
    Brackwen::XMLDocument document("Players");
    // Input that fails to load or whose "Profiles" checksum does not verify is skipped. Only a
    // list that passes must still pass after being saved to a separate copy and loaded again.
    if (!document.Load(path) || !Brackwen::VerifyChecksum(document, "Profiles"))
        return;
    const std::string copy = fuzz::ScratchFolder() + "/users-copy.xml";
    Brackwen::XMLDocument again("Players");
    if (!document.Save(copy) || !again.Load(copy) || !Brackwen::VerifyChecksum(again, "Profiles"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression runs QuietGameLog once, through the static's initialisation on the
    // first input.
    static const bool quiet = (fuzz::QuietGameLog(), true);
    (void)quiet;
    // Both round trips get the same bytes, each written under its own file name.
    StateFileRoundTrip(data, size);
    ProfileListRoundTrip(data, size);
    return 0;
}
