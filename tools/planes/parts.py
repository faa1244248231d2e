"""The components of an aeroplane's moving parts, for make_planes.py.

components_for(part_name, plane_row) -> list of component dicts ({"class": ..., "fields": {...}})
is called for every named moving part of every aeroplane ("AileronLeft", "AileronRight",
"Elevator", "Rudder", "FlapLeft", "FlapRight", "Propeller", "PropellerLeft", "PropellerRight",
"PropellerLeftOuter", "PropellerRightOuter", "Jet", "Gear", "CabinStick"), with the aeroplane's row
of the table in make_planes.py. What it returns is put on that part's object, after its meshes.

The flight model needs nothing on these parts: they move for the look only, and what moves them
belongs with the animation of the parts.
"""


def components_for(part_name, plane_row):
    return []
