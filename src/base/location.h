#pragma once

namespace decolor {

/// Where a failing operation was called from: shown as "pgm-ctr" in the error report so a user can
/// tell which step failed. Each call site has its own number, and memory running out is reported
/// at the step in hand; the README and the manual page list them.
enum class Location : int {
  Unknown = 0,  ///< no step in hand (the program starting or ending around the run), or not yet set

  // Run driver
  CommandTail = 100,        ///< taking the command tail
  NormaliseArgument = 101,  ///< trimming the argument and putting it in capitals
  LookForSwitchFile = 102,  ///< looking for a file named like the switch given (--help)
  WriteVersion = 103,       ///< writing the version to standard output
  CountOpenList = 110,      ///< opening the list file to count it
  CountListAtEnd = 111,     ///< testing for the end of the list while counting
  CountReadList = 112,      ///< reading a list line while counting
  CountCloseList = 113,     ///< closing the list after counting
  WalkOpenList = 120,       ///< opening the list file to walk it
  WalkListAtEnd = 121,      ///< testing for the end of the list while walking
  WalkReadList = 122,       ///< reading the next file name from the list
  EndCloseList = 130,       ///< closing the list file at the end of the run
  EndDeleteList = 131,      ///< deleting ZZZZ.DAT at the end of a directory run

  // File conversion
  OpenSource = 200,   ///< opening the display file
  OpenCopy = 201,     ///< making the "@" copy's name and creating the copy
  SourceAtEnd = 202,  ///< testing for the end of the display file
  ReadSource = 203,   ///< reading a line of the display file
  WriteCopy = 204,    ///< stripping a line and writing it to the copy
  CloseSource = 205,  ///< closing the display file
  CloseCopy = 206,    ///< closing the copy

  // Directory list builder
  RunListingCommand = 300,  ///< starting the command interpreter for "DIR > ZZZZ.ZZZ"
  OpenListing = 301,        ///< opening ZZZZ.ZZZ
  CreateList = 302,         ///< creating ZZZZ.DAT
  ListingAtEnd = 303,       ///< testing for the end of the listing
  ReadListing = 304,        ///< reading a listing line and picking its entry
  WriteList = 305,          ///< writing a line of ZZZZ.DAT
  DeleteListing = 306,      ///< deleting ZZZZ.ZZZ
  CloseListing = 307,       ///< closing ZZZZ.ZZZ
  CloseList = 308,          ///< closing ZZZZ.DAT
  LockDirectory = 309,      ///< locking the directory for a directory run, before the listing

  // Screens: the status screen's steps in the order it is drawn, then the values shown later.
  TitleColours = 400,      ///< clearing the screen and setting the title box's colours
  FileNumber = 401,        ///< showing the file number
  BlankFileName = 402,     ///< blanking the file name field
  LineNumber = 403,        ///< showing the line number
  FileName = 404,          ///< showing the file name
  StatusColours = 405,     ///< setting the status box's colours
  ValueColours = 406,      ///< setting the colours of the values
  TotalFiles = 407,        ///< showing the total number of files
  ScreenName = 408,        ///< making the file name's form for the screen
  TitleTopRow = 411,       ///< drawing row 1, the title box's top border
  TitleNameRow = 412,      ///< drawing row 2, the program's name
  TitleCreditRow = 413,    ///< drawing row 3, the credit line
  TitleBottomRow = 414,    ///< drawing row 4, the title box's bottom border
  StatusTopRow = 418,      ///< drawing row 8, the status box's top border
  StatusHeadingRow = 419,  ///< drawing row 9, "PROCESSING STATUS"
  StatusRuleRow = 420,     ///< drawing row 10, the rule below the heading
  TotalLabelRow = 421,     ///< drawing row 11, "Total Files:"
  NumberLabelRow = 422,    ///< drawing row 12, "Number:"
  NameLabelRow = 423,      ///< drawing row 13, "Name:"
  LineLabelRow = 424,      ///< drawing row 14, "Line:"
  StatusBottomRow = 425,   ///< drawing row 15, the status box's bottom border
  HelpScreen = 430,        ///< showing the help screen
  HelpText = 431,          ///< writing the help screen's rows to standard output

  // The error stop
  ReportColours = 500,  ///< setting the error report's colours
};

}  // namespace decolor
