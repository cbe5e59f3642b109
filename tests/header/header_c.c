/* Compiled as strict C11: the interface header must stay plain C. */
#define GLIMMERAX_DECLARE_EXPORTS
#include "glimmerax_module.h"

#include <stddef.h>

/* Field order and C types are part of the contract. */
_Static_assert(sizeof(TValueBlock) == 2048, "a block is 1024 16-bit values");
_Static_assert(offsetof(TModuleRecord, HostWindow) == 0, "HostWindow first");
_Static_assert(offsetof(TModuleRecord, Name) == sizeof(void *), "Name second");
_Static_assert(sizeof(TGxBool) == 1, "8-bit booleans");
_Static_assert(mkDlop == 5, "kind numbers are stored values");

size_t gx_header_c_record_size(void);
size_t gx_header_c_record_size(void)
{
    return sizeof(TModuleRecord);
}
size_t gx_header_c_services_size(void);
size_t gx_header_c_services_size(void)
{
    return sizeof(THostServices);
}
size_t gx_header_c_data_offset(void);
size_t gx_header_c_data_offset(void)
{
    return offsetof(TModuleRecord, Data);
}
