// The entry table: ids to levels, titles and texts; the entry added last wins every lookup. A
// lookup goes through an index of the newest position of each id, so that it costs the same
// however many entries a program defines.
#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"

namespace fw {

void ErrorManager::DefineEntry(uint16_t id, std::string_view message, std::string_view title, Severity level,
                               std::string_view category) {
    LockScope lock(CRITSECT);
    if (!ERRORS) return;
    ERRORS->buffer = ErrorEntry{id, message, title, level, std::string(category)};
    ERRORS->Add();
    EntryAdded();
}

void ErrorManager::LoadEntries(int32_t size, const uint8_t* block) {
    LockScope lock(CRITSECT);
    if (!ERRORS || !block || size < 2) return;
    const std::size_t end = static_cast<std::size_t>(size);
    const std::size_t count = block[0] + 256u * block[1];
    std::size_t p = 2;
    // The count at the head is a claim: an entry that would run past `size` ends the load.
    for (std::size_t n = 0; n < count; ++n) {
        if (p + 4 > end) break;
        const std::size_t titleLength = block[p + 3];
        if (p + 5 + titleLength > end) break;
        const std::size_t textLength = block[p + 4 + titleLength];
        if (p + 5 + titleLength + textLength > end) break;
        const char* chars = reinterpret_cast<const char*>(block);
        ERRORS->buffer = ErrorEntry{block[p] + 256 * block[p + 1],
                                    std::string_view(chars + p + 5 + titleLength, textLength),
                                    std::string_view(chars + p + 4, titleLength), static_cast<Severity>(block[p + 2]),
                                    std::string()};
        ERRORS->Add();
        EntryAdded();
        p += 5 + titleLength + textLength;
    }
}

void ErrorManager::DeleteEntry(uint16_t id) {
    LockScope lock(CRITSECT);
    if (SelectEntry(id) != 0) return;
    const std::size_t position = ERRORS->Pointer();
    ERRORS->Delete();
    EntryDeleted(id, position);
}

void ErrorManager::IndexEntries() {
    newestEntry_.clear();
    for (std::size_t position = 1; position <= ERRORS->Records(); ++position) {
        IndexedId& indexed = newestEntry_[ERRORS->At(position)->ID];
        indexed.newest = position;  // a later one wins
        ++indexed.entries;
    }
    indexedTable_ = ERRORS;
    indexedRecords_ = ERRORS->Records();
}

void ErrorManager::EntryAdded() {
    const std::size_t position = ERRORS->Records();
    if (indexedTable_ != ERRORS || indexedRecords_ + 1 != position) {
        indexedTable_ = nullptr;  // not the table the index knows: built again when next looked in
        return;
    }
    IndexedId& indexed = newestEntry_[ERRORS->buffer.ID];
    indexed.newest = position;
    ++indexed.entries;
    indexedRecords_ = position;
}

void ErrorManager::EntryDeleted(uint16_t id, std::size_t position) {
    auto it = newestEntry_.find(id);
    if (indexedTable_ != ERRORS || indexedRecords_ != ERRORS->Records() + 1 || it == newestEntry_.end()) {
        indexedTable_ = nullptr;
        return;
    }
    indexedRecords_ = ERRORS->Records();
    // The entries after it moved up a position; none did when it was the last.
    if (position <= ERRORS->Records()) {
        for (auto& [other, indexed] : newestEntry_)
            if (indexed.newest > position) --indexed.newest;
    }
    if (--it->second.entries == 0) {
        newestEntry_.erase(it);
        return;
    }
    // An older entry with the id is the newest now.
    for (std::size_t older = position - 1; older >= 1; --older) {
        if (ERRORS->At(older)->ID == id) {
            it->second.newest = older;
            return;
        }
    }
    indexedTable_ = nullptr;  // the table was changed behind the index: built again when next looked in
}

uint8_t ErrorManager::ScanEntries(uint16_t id, std::size_t from) {
    if (!ERRORS) return 5;
    for (std::size_t position = from; position >= 1; --position) {
        ERRORS->Get(position);
        if (ERRORS->buffer.ID == id) return 0;
    }
    return 5;
}

uint8_t ErrorManager::SelectEntry(uint16_t id) {
    if (!ERRORS) return 5;
    if (indexedTable_ != ERRORS || indexedRecords_ != ERRORS->Records()) IndexEntries();
    auto found = newestEntry_.find(id);
    if (found == newestEntry_.end()) return 5;
    ERRORS->Get(found->second.newest);
    if (ERRORS->buffer.ID == id) return 0;
    IndexEntries();  // an entry was rewritten in place behind the index: trust a fresh one
    found = newestEntry_.find(id);
    if (found == newestEntry_.end()) return 5;
    ERRORS->Get(found->second.newest);
    return 0;
}

uint8_t ErrorManager::FetchEntry(uint16_t id, ErrorEntry& entry) {
    LockScope lock(CRITSECT);
    if (SelectEntry(id) != 0) return 5;
    entry = ERRORS->buffer;
    return 0;
}

void ErrorManager::AssignCategory(uint16_t id, std::string_view category) {
    if (id == DefaultCategoryId) {
        SetDefaultCategory(category);
        return;
    }
    LockScope lock(CRITSECT);
    if (SelectEntry(id) != 0) return;
    ERRORS->buffer.CATEGORY = category;
    ERRORS->Put();
}

std::string ErrorManager::CategoryOf(uint16_t id) {
    if (id == DefaultCategoryId) return DefaultCategory();
    LockScope lock(CRITSECT);
    if (SelectEntry(id) == 0 && !ERRORS->buffer.CATEGORY.empty()) return ERRORS->buffer.CATEGORY;
    return DEFAULTCATEGORY;
}

}  // namespace fw
