/* A module that carries nothing but resources, loaded by the resource tests. */
int plugkit_resource_module_marker(void) { return 1; }
