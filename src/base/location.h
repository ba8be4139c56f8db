#pragma once

namespace decolor {

/// Where a failing operation was called from: shown as "pgm-ctr" in the error report so a user can
/// tell which step failed. Each call site has its own number; the README lists them.
enum class Location : int {
  Unknown = 0,  ///< memory exhausted outside any named step

  // Run driver
  CommandTail = 100,     ///< taking the command tail
  CountOpenList = 110,   ///< opening the list file to count it
  CountListAtEnd = 111,  ///< testing for the end of the list while counting
  CountReadList = 112,   ///< reading a list line while counting
  CountCloseList = 113,  ///< closing the list after counting
  WalkOpenList = 120,    ///< opening the list file to walk it
  WalkListAtEnd = 121,   ///< testing for the end of the list while walking
  WalkReadList = 122,    ///< reading the next file name from the list
  EndCloseList = 130,    ///< closing the list file at the end of the run
  EndDeleteList = 131,   ///< deleting ZZZZ.DAT at the end of a directory run

  // File conversion
  OpenSource = 200,   ///< opening the display file
  OpenCopy = 201,     ///< creating the "@" copy
  SourceAtEnd = 202,  ///< testing for the end of the display file
  ReadSource = 203,   ///< reading a line of the display file
  WriteCopy = 204,    ///< writing a line of the copy
  CloseSource = 205,  ///< closing the display file
  CloseCopy = 206,    ///< closing the copy

  // Directory list builder
  RunListingCommand = 300,  ///< starting the command interpreter for "DIR > ZZZZ.ZZZ"
  OpenListing = 301,        ///< opening ZZZZ.ZZZ
  CreateList = 302,         ///< creating ZZZZ.DAT
  ListingAtEnd = 303,       ///< testing for the end of the listing
  ReadListing = 304,        ///< reading a listing line
  WriteList = 305,          ///< writing a line of ZZZZ.DAT
  DeleteListing = 306,      ///< deleting ZZZZ.ZZZ
  CloseListing = 307,       ///< closing ZZZZ.ZZZ
  CloseList = 308,          ///< closing ZZZZ.DAT
  LockDirectory = 309,      ///< locking the directory for a directory run, before the listing

  // Screens
  StatusFrame = 400,  ///< drawing the status screen
  FileNumber = 401,   ///< showing the file number
  FileName = 402,     ///< showing the file name
  LineNumber = 403,   ///< showing the line number
};

}  // namespace decolor
