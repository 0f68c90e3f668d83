"""The vehicles the garage sells besides the sedan and the truck: figure dicts in the shape of
SEDAN and TRUCK in make_vehicles.py, which writes their templates."""

GARAGE_VEHICLES = ()
