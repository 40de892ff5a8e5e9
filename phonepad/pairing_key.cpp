/*
 * Draws KeyLength characters, each picked uniformly from the alphabet's indices by the system
 * random generator.
 */
#include "phonepad/pairing_key.h"

#include <QRandomGenerator>

namespace veltrano::phonepad {

std::string MakePairingKey() {
    std::string key;
    for (size_t i = 0; i < KeyLength; ++i)
        key += KeyAlphabet[QRandomGenerator::system()->bounded(quint32(KeyAlphabet.size()))];
    return key;
}

} // namespace veltrano::phonepad
