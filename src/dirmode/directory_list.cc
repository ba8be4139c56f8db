#include "dirmode/directory_list.h"

#include <optional>

#include "convert/text_file.h"
#include "dirmode/listing_entry.h"
#include "platform/host_file.h"

namespace decolor {

void buildDirectoryList(TerminalHandover& terminal) {
  runCommandLine("DIR > ZZZZ.ZZZ", terminal, Location::RunListingCommand);
  TextFile listing;
  // The interpreter wrote it; a link in its place could hand the run another directory's list.
  listing.openForReading("ZZZZ.ZZZ", Location::OpenListing, Reach::Inside);
  TextFile list;
  list.openForWriting("ZZZZ.DAT", Location::CreateList);
  while (!listing.atEnd(Location::ListingAtEnd)) {
    std::optional<Text> entry = listingEntry(listing.readLine(Location::ReadListing));
    if (entry) list.writeLine(*entry, Location::WriteList);
  }
  // The listing goes while still open, as DOS allows; closing it afterwards is harmless.
  deleteFile("ZZZZ.ZZZ", Location::DeleteListing);
  listing.close(Location::CloseListing);
  list.close(Location::CloseList);
}

}  // namespace decolor
