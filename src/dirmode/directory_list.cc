#include "dirmode/directory_list.h"

#include <optional>

#include "base/run_error.h"
#include "convert/text_file.h"
#include "dirmode/listing_entry.h"
#include "platform/host_file.h"
#include "platform/refusal.h"

namespace decolor {
namespace {

// The listing the command interpreter writes, and the list of files made from it.
const Text kListing = "ZZZZ.ZZZ";
const Text kList = "ZZZZ.DAT";

// The listing is made empty by the run itself, for the interpreter to write, so that it is read
// back only as that very file: another user's listing renamed over it since, or a link, would
// name files this directory's listing left out. It is marked unwritten, so that a listing the
// interpreter did not make is still told (53). Where the run cannot make it, the interpreter is
// started all the same: its own failure then says where and why.
std::optional<FileIdentity> makeEmptyListing(Volume& volume) {
  try {
    return runStep(Location::RunListingCommand, &kListing, [&] {
      HostFile listing = HostFile::openForWriting(volume, kListing);
      listing.markUnwritten();
      const FileIdentity made = listing.identity();
      listing.close();
      return made;
    });
  } catch (const RunError& error) {
    // Memory that runs out stops the run here, as anywhere.
    if (error.errorNumber == ErrorNumber::OutOfStringSpace) throw;
    return std::nullopt;
  }
}

[[noreturn]] void raiseAtOpenListing(RunError error) {
  error.location = Location::OpenListing;
  error.fileName = kListing;
  throw error;
}

// The listing the interpreter wrote, open for reading.
void openListing(Volume& volume, TextFile& listing, const std::optional<FileIdentity>& made) {
  if (!made) {
    // Not there: not made (53); there: made by someone else than this run.
    listing.openForReading(volume, kListing, Location::OpenListing, Reach::Inside);
    raiseAtOpenListing(refusal(Refusal::NotWrittenList));
  }
  listing.openWrittenForReading(volume, kListing, *made, Location::OpenListing);
  if (listing.isUnwritten(Location::OpenListing)) {
    // The file the run made for it goes, as if the interpreter had never been asked.
    listing.close(Location::OpenListing);
    runStep(Location::OpenListing, &kListing, [&] { deleteFile(volume, kListing); });
    raiseAtOpenListing(RunError(ErrorNumber::FileNotFound));
  }
}

}  // namespace

DirectoryList buildDirectoryList(Volume& volume, TerminalHandover* terminal) {
  const std::optional<FileIdentity> made = makeEmptyListing(volume);
  // A failure of the interpreter is a listing not made: it names the listing.
  runStep(Location::RunListingCommand, &kListing,
          [&] { runCommandLine("DIR > " + kListing, terminal, volume.diagnostics()); });
  TextFile listing;
  openListing(volume, listing, made);
  TextFile list;
  list.openForWriting(volume, kList, Location::CreateList);
  const FileIdentity written = list.identity(Location::CreateList);
  // A line is read in place where it lies whole in the read block, else gathered here.
  Text spare;
  while (!listing.atEnd(Location::ListingAtEnd)) {
    const std::optional<Text> entry = runStep(Location::ReadListing, &kListing, [&] {
      return listingEntry(listing.readLine(spare, Location::ReadListing));
    });
    if (entry) list.writeLine(*entry, Location::WriteList);
  }
  // The listing goes while still open, as DOS allows; closing it afterwards is harmless.
  runStep(Location::DeleteListing, &kListing, [&] { deleteFile(volume, kListing); });
  listing.close(Location::CloseListing);
  list.close(Location::CloseList);
  return {kList, written};
}

}  // namespace decolor
