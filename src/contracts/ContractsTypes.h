#pragma once
// Registers the contracts' classes with the content loader.
void registerContractsTypes();
