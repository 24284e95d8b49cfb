/*
 * Turns a table of message rows into one contiguous byte array while the program is being
 * compiled, and hands out a read-only view of it. PackedSize first adds up the bytes the rows
 * need, because the array's length must be a constant; Pack then writes the rows in table order
 * into an array of that length, and Block keeps the result. The byte layout is therefore spelled
 * out twice, in the sum and in the writes, and the two must change together, along with whatever
 * reads the block.
 */
#include "framework/errors/builtin_messages.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace fw {
namespace {

// One row of the table in source form. The views point at string literals, but Pack copies their
// characters, so the block itself holds no pointers.
struct BuiltinMessage {
    // Written as two bytes. Packing does not compare ids, so two rows with the same id would both
    // go into the block; ErrorManager's lookups by id take the newest entry.
    uint16_t id;
    uint8_t level;
    std::string_view title;
    // Its length, like the title's, is counted in bytes, so a character outside ASCII uses up more
    // than one of the 255 allowed.
    std::string_view text;
};

// Texts exactly as the system shows them; "|" is a line break on display.
constexpr BuiltinMessage Messages[] = {
    {1, 5, "Record Retrieval Error",
     "Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window."},
    {2, 5, "Access Denied", "Could not get write access to %File so trying read-only."},
    {MsgAddAnother, 1, "Record Added", "This record has been added to the file. Do you want to add another record?"},
    {4, 5, "Record Insert Error",
     "An error was experienced during the creation of a record.|File: %File|Error: %ErrorText."},
    {5, 5, "Add New Record?", "Record match not found, do you wish to add a new one?"},
    {6, 5, "File Access Error", "File %File could not be closed.  Error: %ErrorText."},
    {7, 5, "Record Was Not Updated", "This record was changed by another station."},
    {8, 5, "Record Was Not Updated",
     "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or Ctrl+H "
     "to recall your changes."},
    {9, 5, "Record Retrieval Error",
     "This record was changed or deleted by another station.|Error: (%ErrorText) attempting to access a record from "
     "the %File file."},
    {MsgChangesLost, 1, "Changes will be lost!", "Are you sure you want to cancel?"},
    {11, 1, "Confirm Delete", "Are you sure you want to delete the highlighted record?"},
    {12, 3, "File Creation Error", "Error: (%ErrorText) creating %File."},
    {13, 5, "Record was not deleted",
     "An error (%ErrorText) was experienced when deleting a record from the %File file."},
    {14, 5, "Invalid Request", "This form cannot be used to delete a record"},
    {15, 5, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key: %Message"},
    {16, 5, "Field contents error", "The value of %Field must be found in the %Message file."},
    {17, 5, "Value Error", "The value of %Field must be in the list : %Message."},
    {18, 5, "Range Error", "The value of %Field must be in range %Message."},
    {19, 5, "Range Error", "The value of %Field must be lower than %Message."},
    {20, 5, "Range Error", "The value of %Field must be higher than %Message."},
    {21, 5, "File Load Error", "%File File Load Error.  Error: %ErrorText."},
    {22, 3, "WMF Parser Error", "Get next record from file %File failed."},
    {23, 5, "Invalid Request", "This form cannot be used to insert a record"},
    {24, 5, "Transaction cancelled", "Error: (%ErrorText) attempting to frame the transaction on %File."},
    {25, 5, "No Records", "There are no records available to process."},
    {26, 3, "File Access Error", "File %File could not be opened.  Error: %ErrorText."},
    {27, 5, "Procedure not defined", "The Procedure %Message has not been defined."},
    {28, 5, "Record was not updated", "An error (%ErrorText) was experienced when making changes to the %File file."},
    {29, 3, "Key was not built", "Error: (%ErrorText) repairing key for %File."},
    {30, 5, "Invalid Key", "%File key file is invalid. Key must be rebuilt."},
    {31, 5, "Record not read", "A record held by another station was encountered reading from the %File file."},
    {33, 5, "Referential Integrity Delete Error",
     "This record is referenced from the file %File. This record cannot be deleted while these references exist."},
    {34, 5, "Referential Integrity Update Error",
     "This record is referenced from the file %File. Linking field(s) have been restricted from change and have been "
     "reset to original values."},
    {35, 1, "Auto Increment Error",
     "Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: %ErrorText.|Try Again?"},
    {MsgDeleteError, 1, "Record Delete Error",
     "An error was experienced deleting this record. Do you want to try to delete it again?"},
    {MsgUpdateError, 1, "Record Update Error",
     "An error was experienced changing this record. Do you want to try to save again?"},
    {MsgSaveRecord, 1, "Save Record", "Do you want to save the changes to this record?"},
    {39, 1, "Beginning of File Error",
     "The beginning of the file %File was encountered. Do you want to start again from the end of the file?"},
    {40, 1, "End of File Error",
     "The end of the file %File was encountered. Do you want to start again from the beginning?"},
    {41, 5, "Invalid Request", "This form cannot be used to update a record"},
    {42, 2, "File Usage Error", "Attempt to use file (%File) before it was opened"},
    {43, 5, "View Open Error",
     "Error: (%ErrorText) attempting to open the current VIEW. Filter and Range Limits ignored."},
    {44, 5, "Unsupported QBE Column",
     "The saved QBE column, %Field is not supported. It will be dropped from the query."},
    {45, 5, "SMTP Error", "The following SMTP Error occurred: %Message "},
    {46, 5, "NNTP Error", "%Message "},
    {47, 5, "Winsock Error", "%Message "},
    {48, 3, "WMF Parser Error", "Adding record to queue failed. Parsing %File."},
    {49, 3, "WMF Parser Error", "The File %File is not a valid WMF file."},
    {50, 3, "WMF Parser Error", "Invalid %Field control found. Parsing %File."},
    {51, 3, "WMF Parser Error", "Cannot find %Field id. Parsing %File."},
    {52, 5, "Report Writer Error", "Poorly Formed Comment String \"%Message\" at Position %Field."},
    {53, 5, "Report Writer Error", "Unknown Property %Message."},
};

constexpr std::size_t PackedSize() {
    // The two bytes of the entry count that opens the block.
    std::size_t size = 2;
    // The 5 is two bytes of id, one of level and one length byte each for title and text. Entry
    // 46, with a title of 10 bytes and a text of 9, takes 5 + 10 + 9 = 24.
    for (const BuiltinMessage& m : Messages) size += 5 + m.title.size() + m.text.size();
    return size;
}

constexpr std::array<uint8_t, PackedSize()> Pack() {
    static_assert(std::size(Messages) <= 0xFFFF && PackedSize() <= 0xFFFF, "a block holds at most 65535 bytes");
    std::array<uint8_t, PackedSize()> block{};
    std::size_t p = 0;
    // Keeps only the low eight bits of the value, so anything wider has to be split by the caller.
    // Writing past the end of the array would stop the compilation, but writing too little would
    // go unnoticed and leave zeros at the end.
    auto put = [&](std::size_t value) { block[p++] = static_cast<uint8_t>(value); };
    put(std::size(Messages) & 0xFF);
    put(std::size(Messages) >> 8);
    for (const BuiltinMessage& m : Messages) {
        // Each length has a single byte, and 256 would be stored as 0. As Pack is evaluated at
        // compile time, reaching this throw is a compile error, not an exception at run time.
        if (m.title.size() > 255 || m.text.size() > 255) throw "a title or text longer than 255 characters";
        // Low byte first: an id of 300 becomes 0x2C, 0x01.
        put(m.id & 0xFF);
        put(m.id >> 8);
        put(m.level);
        // The length goes before the characters, as no terminator follows them.
        put(m.title.size());
        for (char c : m.title) put(static_cast<unsigned char>(c));
        put(m.text.size());
        for (char c : m.text) put(static_cast<unsigned char>(c));
    }
    return block;
}

// Being constexpr, this forces Pack to run in the compiler, so start-up does no packing.
constexpr std::array<uint8_t, PackedSize()> Block = Pack();

}  // namespace

// The span refers to static storage and stays valid until the program ends, which suits
// LoadEntries, whose block must outlive the entry table.
std::span<const uint8_t> BuiltinMessageBlock() { return Block; }

}  // namespace fw
