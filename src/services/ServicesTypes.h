#pragma once
// Registers the services' classes that content may name.
void registerServicesTypes();
