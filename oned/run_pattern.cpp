// placeholder, filled in by its worker
