/*
 * Holds the process-wide account service pointer, null until VLTSetAccountServices sets it.
 */
#include "account_service.h"

namespace {
VLTAccountService* currentService = nullptr;
}

VLTAccountService* VLTAccountServices() {
    return currentService;
}

void VLTSetAccountServices(VLTAccountService* service) {
    currentService = service;
}
