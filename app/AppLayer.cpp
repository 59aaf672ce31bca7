namespace emberstep_app {}
