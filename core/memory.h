// Word-addressed RAM and ROM devices. The memory bus reads their storage directly on its
// fast path, so both share one storage class that exposes the words and the size.
#pragma once

#include <vector>

#include "core/device_interfaces.h"

namespace V32 {

class V32WordStorage {
  public:
    int32_t Size() const { return MemorySize; }
    V32Word* Words() { return Memory.data(); }
    const V32Word* Words() const { return Memory.data(); }

    // Drops the contents and frees their memory.
    void Disconnect();

  protected:
    bool Read(int32_t localAddress, V32Word& result) const;

    std::vector<V32Word> Memory;
    int32_t MemorySize = 0;
};

class V32RAM : public V32MemoryInterface, public V32WordStorage {
  public:
    void Connect(int32_t numberOfWords);
    void ClearContents();

    bool ReadAddress(int32_t localAddress, V32Word& result) override { return Read(localAddress, result); }
    bool WriteAddress(int32_t localAddress, V32Word value) override;
};

class V32ROM : public V32MemoryInterface, public V32WordStorage {
  public:
    // Takes the words over without copying them: a cartridge program can be 512 MiB.
    void Connect(std::vector<V32Word>&& words);

    bool ReadAddress(int32_t localAddress, V32Word& result) override { return Read(localAddress, result); }
    bool WriteAddress(int32_t, V32Word) override { return false; }
};

} // namespace V32
