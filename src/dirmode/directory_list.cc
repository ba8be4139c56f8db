#include "dirmode/directory_list.h"

#include <optional>

#include "base/run_error.h"
#include "convert/text_file.h"
#include "dirmode/listing_entry.h"
#include "platform/host_file.h"

namespace decolor {
namespace {

// The listing the command interpreter writes, and the list of files made from it.
const Text kListing = "ZZZZ.ZZZ";
const Text kList = "ZZZZ.DAT";

}  // namespace

DirectoryList buildDirectoryList(Volume& volume, TerminalHandover* terminal) {
  // A failure of the interpreter is a listing not made: it names the listing.
  runStep(Location::RunListingCommand, &kListing,
          [&] { runCommandLine("DIR > " + kListing, terminal, volume.diagnostics()); });
  TextFile listing;
  // The interpreter wrote it; a link in its place could hand the run another directory's list.
  listing.openForReading(volume, kListing, Location::OpenListing, Reach::Inside);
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
