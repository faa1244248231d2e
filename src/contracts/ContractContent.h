#pragma once
// What content of contracts must hold to work, checked as each file is read, so that a broken
// job is an error naming its file and JSON path before the world starts, not a page with nothing
// on it or a cargo the hook cannot hold:
//   - a contract point offers at least one checkpoint contract and one transport contract that
//     ends on its own island (the contracts page always shows one of each);
//   - a checkpoint contract has at least one gate;
//   - a transport contract names its cargo, an object tagged "cargo" with a rigid body, and its
//     drop zone;
//   - every contract has time to be flown (a duration above zero).
// References that name no object are the loader's own error.
namespace platform {
struct ContentFile;
}

namespace Aerolith::Contracts {

// Throws platform::ContentError.
void checkContractContent(const platform::ContentFile& file);

}  // namespace Aerolith::Contracts
